#include "tests/shell_user/ShellUserFixture.h"

#include <filesystem>
#include <stdexcept>

#include "common/modGlobals.h"
#include "common/modLogs.h"
#include "platform/Windows.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/ScriptActions.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/support/LogLines.h"

namespace shelltest {

namespace fs = std::filesystem;
namespace win = platform::win;

namespace {

// Copies a host folder tree onto a Windows folder of the sandbox.
void CopyTree(const fs::path& from, const std::string& to) {
  win::CreateDirectoryTree(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string target = to + "\\" + entry.path().filename().string();
    if (entry.is_directory())
      CopyTree(entry.path(), target);
    else
      fs::copy_file(entry.path(), sim::Sandbox::HostPath(target), fs::copy_options::overwrite_existing);
  }
}

}  // namespace

void ShellUserTest::SetUp() {
  SandboxTest::SetUp();
  const fs::path image = QUORVEL_IMAGE_DIR;
  CopyTree(image / "Program Files", "C:\\Program Files");
  CopyTree(image / "ProgramData", "C:\\ProgramData");
  SetMachineValue("AppPath", "C:\\Program Files\\Nordavex\\Quorvel\\");
  SetUserValue("Language", "english");
  win::CreateDirectoryTree("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\logs");
  sim::outlook::LoadForms(std::string(QUORVEL_SOURCE_DIR) + "/resources/forms");
  app = sim::outlook::StartOutlook();
  sim::outlook::OpenExplorer();
  modGlobals::OutlookApp = app;
  modGlobals::MapiNameSpace = app->GetNamespace("MAPI");
  modGlobals::OutlookVersion = 14;
  script_.Install();
  clearTranscript();
}

void ShellUserTest::TearDown() {
  sim::ui::CloseAllWindows();
  testsupport::ScriptedModalLoop::Remove();
  modGlobals::OutlookApp.reset();
  modGlobals::MapiNameSpace.reset();
  modGlobals::OutlookVersion = 0;
  app.reset();
  sim::outlook::QuitOutlook();
  sim::outlook::FormRegistry::Instance().Clear();
  SandboxTest::TearDown();
}

std::function<void()> ShellUserTest::Click(const std::string& target) {
  return [target] { sim::ui::ScriptClick(target); };
}
std::function<void()> ShellUserTest::Select(const std::string& target, const std::string& text) {
  return [target, text] { sim::ui::ScriptSelect(target, text); };
}
std::function<void()> ShellUserTest::Set(const std::string& target, const std::string& value) {
  return [target, value] { sim::ui::ScriptSet(target, value); };
}

std::string ShellUserTest::UserValue(const std::string& name) {
  const auto value = commontest::ReadRegRaw(win::Hive::CurrentUser, kProductKey, name);
  return value ? win::RegSzText(value->data) : "";
}

bool ShellUserTest::UserValueExists(const std::string& name) {
  return commontest::ReadRegRaw(win::Hive::CurrentUser, kProductKey, name).has_value();
}

void ShellUserTest::SetUserValue(const std::string& name, const std::string& value) {
  commontest::SetRegString(win::Hive::CurrentUser, kProductKey, name, value);
}

void ShellUserTest::SetMachineValue(const std::string& name, const std::string& value) {
  sim::Sandbox::SetAdministrator(true);
  commontest::SetRegString(win::Hive::LocalMachine, kProductKey, name, value);
  sim::Sandbox::SetAdministrator(false);
}

std::vector<std::string> ShellUserTest::UserValueNames(const std::string& key) {
  std::vector<std::string> names;
  win::HKEY k;
  if (win::RegOpenKeyEx(win::Hive::CurrentUser, key, win::KEY_READ, k) != win::ERROR_SUCCESS) return names;
  std::string name;
  for (uint32_t i = 0; win::RegEnumValue(k, i, name) == win::ERROR_SUCCESS; ++i) names.push_back(name);
  win::RegCloseKey(k);
  return names;
}

std::vector<std::string> ShellUserTest::LogLines() const {
  return testsupport::SplitLogLines(slurp(host(modLogs::LogFilePath())));
}

int ShellUserTest::Logged(const std::string& procedureText) const {
  return testsupport::CountLogged(LogLines(), procedureText, modLogs::VersionText);
}

std::vector<std::string> ShellUserTest::TranscriptLines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const auto& line : transcript())
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

void ShellUserTest::PlaceDataStoreFile() {
  win::CreateDirectoryTree(kDataFolder);
  if (!win::CopyFile(std::string(kCommonFolder) + "\\blank.pst", std::string(kDataFolder) + "\\quorvel.pst", false))
    throw std::runtime_error("cannot place the data store file");
}

std::shared_ptr<ol::MAPIFolder> ShellUserTest::OpenDataStore() {
  PlaceDataStoreFile();
  app->GetNamespace("MAPI")->AddStore(std::string(kDataFolder) + "\\quorvel.pst");
  return app->GetNamespace("MAPI")->Folders()->Item("Quorvel");
}

bool ShellUserTest::DataStoreOpen() const {
  auto roots = app->GetNamespace("MAPI")->Folders();
  for (int32_t i = 1; i <= roots->Count(); ++i)
    if (roots->Item(i)->Name() == "Quorvel") return true;
  return false;
}

void ShellUserTest::Hold(const std::string& path) {
  auto ns = app->GetNamespace("MAPI");
  ns->AddStore(path);
  held_ = ns->Folders()->Item(ns->Folders()->Count());
}

void ShellUserTest::RefuseAddStore() {
  class Refusing : public ForwardingNameSpace {
   public:
    using ForwardingNameSpace::ForwardingNameSpace;
    void AddStore(const std::string& path) override {
      throw platform::ComError(ol::olerr::Exception, "The file " + path + " is not a personal folders file.");
    }
  };
  modGlobals::MapiNameSpace = std::make_shared<Refusing>(app->GetNamespace("MAPI"));
}

void ShellUserTest::AllowAddStore() { modGlobals::MapiNameSpace = app->GetNamespace("MAPI"); }

void ShellUserTest::Release() {
  app->GetNamespace("MAPI")->RemoveStore(held_);
  held_.reset();
}

std::shared_ptr<ol::Item> ShellUserTest::AddItem(const std::string& folderPath, const std::string& messageClass,
                                                 const std::string& subject, const std::string& id,
                                                 const std::vector<std::string>& properties) {
  auto item = sim::outlook::FolderByPath(folderPath)->Items()->Add(messageClass);
  if (auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item))
    contact->SetFullName(subject);
  else
    item->SetSubject(subject);
  item->SetBillingInformation(id);
  for (const auto& p : properties) {
    const auto eq = p.find('=');
    sim::outlook::SetItemProperty(*item, p.substr(0, eq), p.substr(eq + 1));
  }
  item->Save();
  return item;
}

void ShellUserTest::SetClock(int year, int month, int day, int hour, int minute) {
  sim::Sandbox::SetClock(commontest::Local(year, month, day, hour, minute, 0));
}

}  // namespace shelltest
