#include "tests/shell/ShellFixture.h"

#include <filesystem>

#include "addin/shell/AddinGlobals.h"
#include "common/modLogs.h"
#include "resources/tools/StoreBuilder.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/Installation.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/support/LogLines.h"

namespace shelltest {

namespace {
std::string SourcePath(const std::string& relative) { return std::string(QUORVEL_SOURCE_DIR) + "/" + relative; }
}  // namespace

void ShellTest::SetUp() {
  SandboxTest::SetUp();
  std::filesystem::create_directories(host("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\logs"));
}

void ShellTest::TearDown() {
  Disconnect();
  addin.reset();
  record.reset();
  app.reset();
  sim::outlook::QuitOutlook();
  sim::outlook::FormRegistry::Instance().Clear();
  modGlobals::OutlookVersion = 0;
  modGlobals::ExplorerRibbon.reset();
  SandboxTest::TearDown();
}

void ShellTest::StartOutlook(const std::string& version, bool withExplorer) {
  sim::outlook::SetInstalledVersion(version);
  sim::outlook::LoadForms(SourcePath("resources/forms"));
  app = sim::outlook::StartOutlook();
  if (storeBuilt_) {
    app->GetNamespace("MAPI")->AddStore("C:\\Users\\user\\Documents\\quorvel.pst");
  } else {
    storeBuilt_ = true;
    storebuilder::BuildStore(*app->GetNamespace("MAPI"),
                           storebuilder::ReadHostFile(SourcePath("resources/store/blank-store.xml")),
                           "C:\\Users\\user\\Documents\\quorvel.pst");
  }
  if (withExplorer) sim::outlook::OpenExplorer();
}

void ShellTest::ConnectAddin() {
  addin = std::make_shared<Connect>();
  record = std::make_shared<TestComAddIn>();
  std::vector<platform::Variant> custom;
  addin->OnConnection(app, of::ext_cm_Startup, record, custom);
}

void ShellTest::Disconnect() {
  if (!addin) return;
  std::vector<platform::Variant> custom;
  addin->OnDisconnection(of::ext_dm_HostShutdown, custom);
}

int ShellTest::Logged(const std::string& procedureText) const {
  return testsupport::CountLogged(testsupport::SplitLogLines(slurp(host(modLogs::LogFilePath()))), procedureText,
                                  modLogs::VersionText);
}

std::vector<std::string> ShellTest::TranscriptStarting(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const auto& l : transcript())
    if (l.rfind(prefix, 0) == 0) lines.push_back(l);
  return lines;
}

}  // namespace shelltest
