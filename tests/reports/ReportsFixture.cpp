/*
 * Builds the sandboxed machine each reports test runs in, plus helpers that fill it with items and
 * report definitions. SetUp creates the user folders, copies the shipped report files, starts
 * Outlook, builds the store and publishes the application, namespace and both Jet connection
 * strings through modGlobals. TearDown drops those globals before quitting Outlook and clearing
 * the form registry. The item helpers resolve a backslash path below the top folder named
 * "Quorvel" and save each item with standard fields and user properties. Exec, Rows and
 * AddDefinition open a fresh ADO connection per call to read or write the copied databases.
 */
#include "tests/reports/ReportsFixture.h"

#include <filesystem>

#include "common/modGlobals.h"
#include "common/modLogs.h"
#include "platform/Com.h"
#include "platform/OleDate.h"
#include "resources/tools/StoreBuilder.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"
#include "tests/support/LogLines.h"

namespace reportstest {

namespace fs = std::filesystem;
namespace ado = platform::ado;
using platform::Variant;
using platform::VarType;

namespace {

// Guest-side path: filesystem calls wrap it in host(), while connection strings and the store path
// use it unmapped.
const std::string kUserFolder = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel";

// QUORVEL_SOURCE_DIR comes from the build; SourcePath("resources/forms") yields
// "<dir>/resources/forms".
std::string SourcePath(const std::string& relative) { return std::string(QUORVEL_SOURCE_DIR) + "/" + relative; }

// Every database access here goes through this, so queries hit the copied files;
// Connection("temp.mdb") ends in "\\reports\\temp.mdb;".
std::string Connection(const std::string& database) {
  return "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + kUserFolder + "\\reports\\" + database + ";";
}

// Chosen from the variant's runtime type; every other type, strings included, falls to olText.
ol::OlUserPropertyType TypeOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Boolean: return ol::olYesNo;
    case VarType::Double: return ol::olNumber;
    case VarType::Date: return ol::olDateTime;
    default: return ol::olText;
  }
}

}  // namespace

// OLE dates keep days in the integer part and the time of day in the fraction, so the sum is one
// value; Date(2026,12,3,9) is that day plus 9/24 = 0.375.
double Date(int y, int m, int d, int h, int n) { return platform::ole::DateSerial(y, m, d) + platform::ole::TimeSerial(h, n, 0); }

void ReportsTest::SetUp() {
  SandboxTest::SetUp();
  // The data folder must exist before BuildStore writes the .pst into it below.
  fs::create_directories(host(kUserFolder + "\\logs"));
  fs::create_directories(host(kUserFolder + "\\data"));
  // overwrite_existing lets the copy land over files already in the sandbox instead of failing.
  fs::copy(QUORVEL_REPORT_FILES_DIR, host(kUserFolder + "\\reports"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The "update" subfolder of the shipped files is removed, so no test starts with it present.
  fs::remove_all(host(kUserFolder + "\\reports\\update"));
  // The form definitions are registered before Outlook starts and before any helper adds items of
  // the custom IPM.Activity classes.
  sim::outlook::LoadForms(SourcePath("resources/forms"));
  app = sim::outlook::StartOutlook();
  storebuilder::BuildStore(*app->GetNamespace("MAPI"),
                           storebuilder::ReadHostFile(SourcePath("resources/store/blank-store.xml")),
                           kUserFolder + "\\data\\quorvel.pst");
  sim::outlook::OpenExplorer();
  // Code under test reads these globals rather than the fixture, so they must point at this test's
  // Outlook and databases.
  modGlobals::OutlookApp = app;
  modGlobals::MapiNameSpace = app->GetNamespace("MAPI");
  modGlobals::ReportsConnection = Connection("reports.mdb");
  modGlobals::TempConnection = Connection("temp.mdb");
}

// The globals hold their own shared_ptrs, so they are released together with app before
// QuitOutlook.
void ReportsTest::TearDown() {
  modGlobals::OutlookApp.reset();
  modGlobals::MapiNameSpace.reset();
  app.reset();
  sim::outlook::QuitOutlook();
  // The registry is a singleton; clearing it lets the next test's LoadForms start empty.
  sim::outlook::FormRegistry::Instance().Clear();
  SandboxTest::TearDown();
}

std::shared_ptr<ol::MAPIFolder> ReportsTest::Folder(const std::string& path) {
  auto folder = app->GetNamespace("MAPI")->Folders()->Item("Quorvel");
  // The braced list has one element, so the body runs once over the whole path.
  for (const auto& part : {path}) {
    size_t at = 0;
    // Using <= also processes the segment after the last backslash: "A\\B" looks up A, then B
    // below it. An empty path looks up a child named "".
    while (at <= part.size()) {
      size_t next = part.find('\\', at);
      if (next == std::string::npos) next = part.size();
      folder = folder->Folders()->Item(part.substr(at, next - at));
      at = next + 1;
    }
  }
  return folder;
}

std::shared_ptr<ol::Item> ReportsTest::AddItem(const std::string& path, const std::string& messageClass,
                                               const std::string& subject, const std::string& billing,
                                               const Props& props, const std::string& mileage) {
  // The folder path is resolved on every call, so each helper pays one lookup per segment.
  auto item = Folder(path)->Items()->Add(messageClass);
  item->SetSubject(subject);
  // Empty billing or mileage leaves the field unset instead of writing "".
  if (!billing.empty()) item->SetBillingInformation(billing);
  if (!mileage.empty()) item->SetMileage(mileage);
  for (const auto& [name, value] : props) {
    // A property that already exists on the item is reused, so it is never added twice.
    auto prop = item->UserProperties()->Find(name);
    if (!prop) prop = item->UserProperties()->Add(name, TypeOf(value));
    prop->SetValue(value);
  }
  item->Save();
  return item;
}

void ReportsTest::AddProject(const std::string& id, const std::string& name, const std::string& client,
                             const std::string& rateId, const std::string& status) {
  // The id goes into billing information and "P-" plus the id into mileage; AddActivity and
  // AddRate follow the same pattern with "A-" and "R-".
  auto item = AddItem("Projects", "IPM.Activity.Project", name, id, {{"status id", status}, {"rate id", rateId}},
                      "P-" + id);
  if (!client.empty()) {
    // The contact names are set after AddItem has saved the item, so a second Save is needed.
    std::dynamic_pointer_cast<ol::JournalItem>(item)->SetContactNames(client);
    item->Save();
  }
}

void ReportsTest::AddActivity(const std::string& id, const std::string& name) {
  // Variant("Active") is spelled out, matching the explicit Variant(...) used for this field in
  // AddRate.
  AddItem("Activities", "IPM.Activity.Activity", name, id, {{"status id", Variant("Active")}}, "A-" + id);
}

std::shared_ptr<ol::Item> ReportsTest::AddEmployee(const std::string& id, const std::string& fullName) {
  // Employees are standard contact items, with the id kept in billing information when given.
  auto item = Folder("Employees")->Items()->Add(ol::olContactItem);
  auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item);
  contact->SetFullName(fullName);
  if (!id.empty()) item->SetBillingInformation(id);
  item->Save();
  return item;
}

void ReportsTest::AddRate(const std::string& id, const std::string& name) {
  // "rate indicator" is true here and false in AddRateData; both kinds share the Rates folder.
  AddItem("Rates", "IPM.Activity.Rate", name, id, {{"rate indicator", Variant(true)}, {"status id", Variant("Active")}},
          "R-" + id);
}

void ReportsTest::AddRateData(const std::string& rateId, const std::string& activityId, const std::string& employeeId,
                              double begin, double amount) {
  // Empty billing: rate data rows carry no id of their own, only the ids of the rate, activity and
  // employee.
  AddItem("Rates", "IPM.Activity.RateData", "rate data", "",
          {{"rate id", rateId},
           {"activity id", activityId},
           {"employee id", employeeId},
           {"begin date", Variant::Date(begin)},
           {"rate amount", amount},
           {"rate indicator", Variant(false)}});
}

void ReportsTest::AddTimeEntry(double start, int32_t minutes, const Props& props, const std::string& subject) {
  auto item = Folder("Time Entries")->Items()->Add("IPM.Activity");
  auto journal = std::dynamic_pointer_cast<ol::JournalItem>(item);
  item->SetSubject(subject);
  journal->SetStart(start);
  journal->SetDuration(minutes);
  // Adds every property without Find; map keys are unique, so no name repeats within one call.
  for (const auto& [name, value] : props) item->UserProperties()->Add(name, TypeOf(value))->SetValue(value);
  item->Save();
}

void ReportsTest::AddAppointment(double start, int32_t minutes, const Props& props, const std::string& subject) {
  auto item = Folder("Calendar")->Items()->Add(ol::olAppointmentItem);
  auto appt = std::dynamic_pointer_cast<ol::AppointmentItem>(item);
  item->SetSubject(subject);
  appt->SetStart(start);
  // Minutes become a fraction of a day: 90 minutes is 90/1440 = 0.0625.
  appt->SetEnd(start + minutes / 1440.0);
  for (const auto& [name, value] : props) item->UserProperties()->Add(name, TypeOf(value))->SetValue(value);
  item->Save();
}

void ReportsTest::AddExpense(double date, const Props& props, const std::string& subject) {
  Props all = props;
  // The expense date overwrites any "expense date" already present in props.
  all["expense date"] = Variant::Date(date);
  AddItem("Expenses", "IPM.Activity.Expense", subject, "", all);
}

void ReportsTest::Exec(const std::string& database, const std::string& sql) {
  auto conn = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
  conn->Open(Connection(database));
  conn->Execute(sql);
  conn->Close();
}

// Null fields print as "", so Null and an empty string look alike; a row reads like "0|Hours by
// Project and Employee".
std::vector<std::string> ReportsTest::Rows(const std::string& database, const std::string& sql) {
  auto conn = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
  conn->Open(Connection(database));
  auto rs = conn->Execute(sql);
  std::vector<std::string> rows;
  for (; !rs->Eof(); rs->MoveNext()) {
    std::string row;
    for (int32_t i = 0; i < rs->Fields()->Count(); ++i) {
      const Variant v = rs->Fields()->Item(i)->Value();
      row += (i ? "|" : "") + (v.IsNull() ? std::string() : v.CStr());
    }
    rows.push_back(row);
  }
  conn->Close();
  return rows;
}

int32_t ReportsTest::AddDefinition(const std::string& name, int type, int source, int selection,
                                   const std::vector<std::string>& fields, bool summary,
                                   const std::string& templateName) {
  // The current row count becomes sorting_indicator, so with positions 0..n-1 already stored the
  // new report sorts last.
  const auto position = Rows("reports.mdb", "SELECT Count(*) FROM reports");
  Exec("reports.mdb", "INSERT INTO reports (report_name, source_code, type_code, template_name, sorting_indicator, "
                      "selected_field_code, billable_indicator, report_summary) VALUES ('" + name + "', " +
                          std::to_string(source) + ", " + std::to_string(type) + ", '" + templateName + "', " +
                          position.at(0) + ", " + std::to_string(selection) + ", 0, " + (summary ? "True" : "False") + ")");
  // The id is found by name and the first match is taken, so names should be unique among
  // definitions.
  const std::string id = Rows("reports.mdb", "SELECT report_id FROM reports WHERE report_name = '" + name + "'").at(0);
  for (const auto& f : fields) {
    std::vector<std::string> parts;
    size_t at = 0;
    // Splits on every ':' and pushes the tail after the last one; a spec with fewer than eight
    // parts makes at() throw std::out_of_range.
    for (size_t next; (next = f.find(':', at)) != std::string::npos; at = next + 1) parts.push_back(f.substr(at, next - at));
    parts.push_back(f.substr(at));
    // field_filter_indicator is always written as 0; the eight parts fill the other columns in the
    // order given in the header.
    Exec("reports.mdb",
         "INSERT INTO report_fields (field_name, report_id, field_location_indicator, field_position, "
         "field_grouping_indicator, field_grouping_position, field_filter_indicator, field_sorting_indicator, "
         "field_sorting_position, field_total_indicator) VALUES ('" + parts.at(0) + "', " + id + ", " + parts.at(1) +
             ", " + parts.at(2) + ", " + parts.at(3) + ", " + parts.at(4) + ", 0, " + parts.at(5) + ", " + parts.at(6) +
             ", " + parts.at(7) + ")");
  }
  return std::stoi(id);
}

std::vector<std::string> ReportsTest::LogLines() const {
  // Reads the log file through its host path, since LogFilePath is a guest path.
  return testsupport::SplitLogLines(slurp(host(modLogs::LogFilePath())));
}

int ReportsTest::Logged(const std::string& procedureText) const {
  return testsupport::CountLogged(LogLines(), procedureText, modLogs::VersionText);
}

// Only the date varies; the time is fixed at 09:00 with minutes and seconds zeroed by the
// value-initialised struct.
void ReportsTest::SetClock(int year, int month, int day) {
  platform::SystemTime t{};
  t.Year = static_cast<uint16_t>(year);
  t.Month = static_cast<uint16_t>(month);
  t.Day = static_cast<uint16_t>(day);
  t.Hour = 9;
  sim::Sandbox::SetClock(t);
}

void ScriptedDialogTest::SetUp() {
  ReportsTest::SetUp();
  // The script is installed before the reference items are added.
  script_.Install();
  AddProject("P1", "Office", "Acme");
  AddProject("P2", "Garden", "Beta");
  AddEmployee("E1", "Ann");
}

void ScriptedDialogTest::TearDown() {
  // Checked before Remove, so leftover actions or a loop failure fail the test that caused them.
  EXPECT_EQ(script_.Pending(), 0u);
  EXPECT_FALSE(sim::ui::LoopFailurePending());
  testsupport::ScriptedModalLoop::Remove();
  ReportsTest::TearDown();
}

bool ScriptedDialogTest::Shown() const {
  // rfind(..., 0) == 0 is a prefix test on each transcript line.
  for (const auto& line : transcript())
    if (line.rfind("excel shows", 0) == 0) return true;
  return false;
}

}  // namespace reportstest
