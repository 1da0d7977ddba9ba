#include "tests/wizard/WizardFixture.h"

#include <filesystem>

#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "common/modLogs.h"
#include "platform/Com.h"
#include "resources/tools/StoreBuilder.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/ScriptActions.h"
#include "tests/support/LogLines.h"

namespace fs = std::filesystem;
namespace ui = platform::ui;

namespace wizardtest {

namespace {
std::string SourcePath(const std::string& relative) { return std::string(QUORVEL_SOURCE_DIR) + "/" + relative; }
std::string Target(const std::string& control) { return "frmWizardReport." + control; }
}  // namespace

void WizardTest::SetUp() {
  SandboxTest::SetUp();
  fs::create_directories(host("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\logs"));
  const fs::path reports = host(kReportsFolder);
  fs::create_directories(reports);
  fs::copy(QUORVEL_REPORT_FILES_DIR, reports, fs::copy_options::recursive);
  modGlobals::ReportsConnection =
      std::string("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + kReportsFolder + "\\reports.mdb;";
}

void WizardTest::TearDown() {
  if (W().Form()->IsLoaded()) W().Form()->Unload();
  modGlobals::ReportsConnection.clear();
  if (app) {
    modGlobals::OutlookApp.reset();
    modGlobals::MapiNameSpace.reset();
    app.reset();
    sim::outlook::QuitOutlook();
    sim::outlook::FormRegistry::Instance().Clear();
  }
  SandboxTest::TearDown();
}

void WizardTest::StartOutlook() {
  sim::outlook::LoadForms(SourcePath("resources/forms"));
  app = sim::outlook::StartOutlook();
  storebuilder::BuildStore(*app->GetNamespace("MAPI"),
                           storebuilder::ReadHostFile(SourcePath("resources/store/blank-store.xml")),
                           "C:\\Users\\user\\Documents\\quorvel.pst");
  sim::outlook::OpenExplorer();
  modGlobals::OutlookApp = app;
  modGlobals::MapiNameSpace = app->GetNamespace("MAPI");
}

void WizardTest::AddReferenceItem(int32_t kind, const std::string& name, const std::string& id,
                                  const std::string& messageClass) {
  auto folder = modCommon::GetFolderObject(kind);
  ASSERT_TRUE(folder) << kind;
  auto item = messageClass.empty() ? folder->Items()->Add() : folder->Items()->Add(messageClass);
  if (auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item)) contact->SetFullName(name);
  else item->SetSubject(name);
  item->SetBillingInformation(id);
  item->Save();
}

ado::ConnectionPtr WizardTest::Db() {
  auto cn = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
  cn->SetCursorLocation(ado::adUseClient);
  cn->Open(modGlobals::ReportsConnection);
  return cn;
}

std::vector<std::string> WizardTest::Rows(const std::string& sql) {
  std::vector<std::string> rows;
  auto rs = Db()->Execute(sql);
  while (!rs->Eof()) {
    std::string row;
    for (int32_t i = 0; i < rs->Fields()->Count(); ++i) {
      const platform::Variant v = rs->Fields()->Item(i)->Value();
      row += (i ? "|" : "") + (v.IsNull() ? std::string() : v.CStr());
    }
    rows.push_back(row);
    rs->MoveNext();
  }
  return rows;
}

void WizardTest::Exec(const std::string& sql) { Db()->Execute(sql); }

std::vector<std::string> WizardTest::LogLines() const {
  return testsupport::SplitLogLines(slurp(host(modLogs::LogFilePath())));
}

int WizardTest::Logged(const std::string& procedureText) const {
  return testsupport::CountLogged(LogLines(), procedureText, modLogs::VersionText);
}

frmWizardReport& WizardTest::Open() {
  W().Form()->Show(ui::vbModeless);
  return W();
}

void WizardTest::Click(const std::string& control) { sim::ui::ScriptClick(Target(control)); }
void WizardTest::Set(const std::string& control, const std::string& value) { sim::ui::ScriptSet(Target(control), value); }
void WizardTest::Select(const std::string& control, const std::string& text) {
  sim::ui::ScriptSelect(Target(control), text);
}
void WizardTest::Check(const std::string& control, const std::string& text, bool checked) {
  sim::ui::ScriptCheck(Target(control), text, checked);
}
void WizardTest::DblClick(const std::string& control, const std::string& text) {
  sim::ui::ScriptDoubleClick(Target(control), text);
}

std::vector<std::string> WizardTest::Items(const std::string& control) {
  auto list = W().Ctl<ui::ListControl>(control);
  std::vector<std::string> items;
  for (int32_t i = 0; i < list->ListCount(); ++i) items.push_back(list->List(i));
  return items;
}

std::vector<std::string> WizardTest::Checked(const std::string& control) {
  auto list = W().Ctl<ui::ListBox>(control);
  std::vector<std::string> items;
  for (int32_t i = 0; i < list->ListCount(); ++i)
    if (list->Selected(i)) items.push_back(list->List(i));
  return items;
}

std::string WizardTest::Text(const std::string& control) {
  auto c = W().Form()->ControlByName(control);
  if (auto t = std::dynamic_pointer_cast<ui::TextBox>(c)) return t->Text();
  if (auto l = std::dynamic_pointer_cast<ui::ListControl>(c)) return l->Text();
  if (auto cap = std::dynamic_pointer_cast<ui::CaptionedControl>(c)) return cap->Caption();
  return {};
}

bool WizardTest::Enabled(const std::string& control, int16_t index) {
  return (index < 0 ? W().Form()->ControlByName(control) : W().Form()->ControlByName(control, index))->Enabled();
}

}  // namespace wizardtest
