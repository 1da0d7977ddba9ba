#include "tests/items_common/ItemWindowFixture.h"

#include <filesystem>

#include "common/modLogs.h"
#include "resources/tools/StoreBuilder.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"
#include "tests/support/LogLines.h"

namespace itemstest {

namespace {
std::string SourcePath(const std::string& relative) { return std::string(QUORVEL_SOURCE_DIR) + "/" + relative; }
}  // namespace

void ItemWindowTest::SetUp() {
  SandboxTest::SetUp();
  std::filesystem::create_directories(host("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\logs"));
  sim::outlook::LoadForms(SourcePath("resources/forms"));
  app = sim::outlook::StartOutlook();
  storebuilder::BuildStore(*app->GetNamespace("MAPI"),
                           storebuilder::ReadHostFile(SourcePath("resources/store/blank-store.xml")),
                           kStorePath);
  sim::outlook::OpenExplorer();
}

void ItemWindowTest::TearDown() {
  app.reset();
  sim::outlook::QuitOutlook();
  sim::outlook::FormRegistry::Instance().Clear();
  SandboxTest::TearDown();
}

std::vector<std::string> ItemWindowTest::LogLines() const {
  return testsupport::SplitLogLines(slurp(host(modLogs::LogFilePath())));
}

int ItemWindowTest::Logged(const std::string& procedureText) const {
  return testsupport::CountLogged(LogLines(), procedureText, modLogs::VersionText);
}

void ItemWindowTest::SetClock(int year, int month, int day, int hour, int minute, int second) {
  platform::SystemTime t;
  t.Year = year;
  t.Month = month;
  t.Day = day;
  t.Hour = hour;
  t.Minute = minute;
  t.Second = second;
  t.Milliseconds = 0;
  sim::Sandbox::SetClock(t);
}

}  // namespace itemstest
