#include "tests/items_windows/TimeEntryFixture.h"

#include <filesystem>

#include "addin/items/modOutInsp.h"
#include "common/modGlobals.h"
#include "platform/Windows.h"
#include "sim/office/InprocServer.h"
#include "sim/office/TaskPanes.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/ScriptActions.h"
#include "tests/common/CommonTestHelpers.h"

namespace itemstest {

void TimeEntryTest::SetUp() {
  ItemWindowTest::SetUp();
  // The control library is installed on the machine and registered, as the installer does.
  const std::string installed = "C:\\Program Files\\Nordavex\\Quorvel\\libpanoril.so";
  std::filesystem::create_directories(std::filesystem::path(host(installed)).parent_path());
  std::filesystem::copy_file(PANORIL_LIBRARY, host(installed));
  sim::office::RegisterServer(installed);
  Watch();
  sim::outlook::ShowFolder("\\Quorvel\\Time Entries");
}

void TimeEntryTest::TearDown() {
  Unwatch();
  ItemWindowTest::TearDown();
}

void TimeEntryTest::Watch() {
  modGlobals::OutlookApp = app;
  factory = std::make_shared<sim::office::CTPFactoryImpl>(app);
  newInspector = app->Inspectors()->NewInspector.Connect(
      [this](const std::shared_ptr<ol::Inspector>& inspector) { modOutInsp::AddInsp(inspector, factory); });
}

void TimeEntryTest::Unwatch() {
  newInspector.Disconnect();
  while (colInspWrap.Count() > 0) colInspWrap.Remove(colInspWrap.Count());
  modGlobals::OutlookApp.reset();
  factory.reset();
}

void TimeEntryTest::SetStoreReadOnly(bool readOnly, const std::string& shownFolder) {
  Unwatch();
  app.reset();
  sim::outlook::QuitOutlook();
  EXPECT_TRUE(platform::win::SetFileAttributes(kStorePath, readOnly ? platform::win::FILE_ATTRIBUTE_READONLY
                                                                    : platform::win::FILE_ATTRIBUTE_NORMAL));
  app = sim::outlook::StartOutlook();
  sim::outlook::OpenExplorer();
  Watch();
  sim::outlook::ShowFolder(shownFolder);
}

void TimeEntryTest::SetDefault(const std::string& name, const std::string& value) {
  commontest::SetRegString(platform::win::Hive::CurrentUser, "SOFTWARE\\Nordavex\\Quorvel", name, value);
}

std::shared_ptr<clsInspWrap> TimeEntryTest::LastWrapper() {
  return colInspWrap.Count() ? colInspWrap.Item(colInspWrap.Count()) : nullptr;
}

std::shared_ptr<Panoril::_ctlTimePane> TimeEntryTest::Pane() const {
  auto insp = app->ActiveInspector();
  for (int32_t i = 1; i <= colInspWrap.Count(); ++i)
    if (colInspWrap.Item(i)->Inspector() == insp) return colInspWrap.Item(i)->TimePane();
  return nullptr;
}

void TimeEntryTest::Choose(const std::string& list, const std::string& row) { sim::ui::ScriptSelect("pane." + list, row); }

std::string TimeEntryTest::Prop(const std::shared_ptr<ol::Item>& item, const std::string& name) {
  auto p = item->UserProperties()->Find(name);
  return p ? p->Value().CStr() : std::string();
}

std::vector<std::string> TimeEntryTest::Keys() {
  std::vector<std::string> keys;
  for (int32_t i = 1; i <= colInspWrap.Count(); ++i) keys.push_back(std::to_string(colInspWrap.Item(i)->Key()));
  return keys;
}

}  // namespace itemstest
