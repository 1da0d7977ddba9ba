// Saving a definition: the rows Finish writes, in one transaction; the totals texts.
#include <gtest/gtest.h>

#include "addin/wizard/WizardSql.h"
#include "addin/wizard/modWizReport.h"
#include "platform/Windows.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using namespace modWizReport;

class SaveTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    ClearFields();
    LoadFields();
    const auto rows = Rows("SELECT report_id, report_name, sorting_indicator FROM reports");
    Tables().reports.resize(rows.size() + 1);  // the stored reports and the "New report" row
    for (const auto& row : rows) {
      const auto first = row.find('|'), last = row.rfind('|');
      ReportDefinition& r = Tables().reports[std::stoi(row.substr(last + 1))];
      r.report_id = std::stoi(row.substr(0, first));
      r.report_name = row.substr(first + 1, last - first - 1);
      ++Tables().storedReportCount;
    }
  }
  static ReportFieldState& Field(const std::string& caption) {
    for (auto& f : Tables().fields)
      if (f.field_caption == caption) return f;
    throw std::runtime_error("no field " + caption);
  }
  // Makes the current report the "New report" row with a name.
  ReportDefinition& EditNew(const std::string& name) {
    Tables().currentReport = Tables().storedReportCount;
    ReportDefinition& r = CurrentReport();
    r = ReportDefinition{};
    r.report_name = name;
    r.source_code = 5;
    r.template_name = "blank.xlt";
    r.selected_field_code = 0;
    return r;
  }
  // Three projects marked in list 0, the Project condition on row 33.
  static void MarkProjects() {
    ConditionList& l = Tables().conditions[0];
    l.field_marked = true;
    l.entry_count = 5;
    for (int i = 2; i < 5; ++i) l.entries[i] = {"P-" + std::to_string(i), "Project " + std::to_string(i), true};
    Tables().fields[kProjectRow].filter_indicator = 3;
    Tables().fields[kProjectRow].condition_list_index = 0;
  }
  std::vector<std::string> FieldsOf(const std::string& reportName) {
    return Rows("SELECT f.field_name, f.field_position, f.field_grouping_indicator, f.field_grouping_position, "
                "f.field_filter_indicator, f.field_sorting_indicator, f.field_sorting_position, "
                "f.field_total_indicator, f.field_location_indicator FROM report_fields f INNER JOIN reports r ON "
                "f.report_id = r.report_id WHERE r.report_name = '" + wizsql::Quote(reportName) + "' ORDER BY f.field_name");
  }
};

TEST_F(SaveTest, FinishingTheNewReportRowInsertsItAfterTheStoredOnes) {
  ASSERT_EQ(Tables().storedReportCount, 5);
  EditNew("Bob's \"weekly\" hours");
  Field("Project").selected = 1, Field("Project").position = 1;
  Field("Project").grouping_indicator = 1, Field("Project").grouping_position = 1;
  Field("Duration").selected = 1, Field("Duration").position = 2, Field("Duration").total_indicator = 1;
  Field("Date").sorting_indicator = 2;  // a sort key only: written with position 0
  MarkProjects();
  Finish();
  EXPECT_EQ(Rows("SELECT report_name, source_code, type_code, template_name, selected_field_code, "
                 "billable_indicator, report_summary, formating_indicator FROM reports WHERE sorting_indicator = 5"),
            std::vector<std::string>{"Bob's \"weekly\" hours|5|0|blank.xlt|0|0|False|True"});
  EXPECT_EQ(FieldsOf("Bob's \"weekly\" hours"),
            (std::vector<std::string>{"duration|2|0|0|0|0|0|1|0", "entry_date|0|0|0|0|2|0|0|0",
                                      "project_id|0|0|0|3|0|0|0|0", "project_name|1|1|1|0|0|0|0|0"}));
  EXPECT_EQ(Rows("SELECT c.condition_value FROM report_conditions c INNER JOIN report_fields f ON "
                 "c.field_id = f.field_id WHERE f.field_name = 'project_id' AND f.report_id = " +
                 std::to_string(CurrentReport().report_id) + " ORDER BY c.condition_value"),
            (std::vector<std::string>{"P-2", "P-3", "P-4"}));
  EXPECT_EQ(Logged("modWizReport.Finish"), 0);
}

TEST_F(SaveTest, AChosenFieldWithAConditionIsOneRow) {
  EditNew("Projects");
  ReportFieldState& id = Tables().fields[kProjectRow];
  id.selected = 1, id.position = 1;
  MarkProjects();
  Finish();
  EXPECT_EQ(FieldsOf("Projects"), std::vector<std::string>{"project_id|1|0|0|3|0|0|0|0"});
}

TEST_F(SaveTest, ResavingAStoredReportReplacesItsFieldsAndConditions) {
  Tables().currentReport = 0;
  ReportDefinition& r = CurrentReport();
  const auto oldIds = Rows("SELECT field_id FROM report_fields WHERE report_id = " + std::to_string(r.report_id));
  r.source_code = 5, r.type_code = 1, r.template_name = "x.xlt", r.billable_indicator = 1, r.report_summary = true;
  Field("Employee").location = 1;
  Field("Amount").location = 2, Field("Amount").total_indicator = 3;
  Field("Project").selected = 1, Field("Project").position = 1;
  MarkProjects();
  Finish();
  EXPECT_EQ(Rows("SELECT report_name, type_code, template_name, sorting_indicator, billable_indicator, report_summary "
                 "FROM reports WHERE report_id = " + std::to_string(r.report_id)),
            std::vector<std::string>{"Time by Project|1|x.xlt|0|1|True"});
  EXPECT_EQ(FieldsOf("Time by Project"),
            (std::vector<std::string>{"Amount|0|0|0|0|0|0|3|2", "employee_name|0|0|0|0|0|0|0|1",
                                      "project_id|0|0|0|3|0|0|0|0", "project_name|1|0|0|0|0|0|0|0"}));
  for (const auto& id : oldIds)
    EXPECT_TRUE(Rows("SELECT field_id FROM report_fields WHERE field_id = " + id).empty()) << "kept " << id;
  // Saving again writes the same conditions once, under new field ids.
  Finish();
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM report_conditions c INNER JOIN report_fields f ON c.field_id = f.field_id "
                 "WHERE f.report_id = " + std::to_string(r.report_id)),
            std::vector<std::string>{"3"});
}

// A failure part way through keeps the stored definition whole: the deletions and the
// insertions are one transaction.
TEST_F(SaveTest, AFailedSaveKeepsTheStoredDefinition) {
  Tables().currentReport = 0;
  const auto before = FieldsOf("Time by Project");
  CurrentReport().report_name = "Changed";
  Field("Project").selected = 1, Field("Project").position = 1;
  Field("Date").selected = 1, Field("Date").position = 2;
  Field("Date").field_name = std::string(80, 'x');  // longer than the column takes
  Finish();
  EXPECT_EQ(Logged("modWizReport.Finish"), 1);
  EXPECT_EQ(FieldsOf("Time by Project"), before);
  EXPECT_TRUE(Rows("SELECT report_id FROM reports WHERE report_name = 'Changed'").empty());
}

// Finish closes the wizard also when the definition cannot be written, but never silently.
TEST_F(SaveTest, ASaveThatCannotBeWrittenIsSaidInOneMessage) {
  ASSERT_TRUE(platform::win::SetFileAttributes(std::string(kReportsFolder) + "\\reports.mdb",
                                               platform::win::FILE_ATTRIBUTE_READONLY));
  EditNew("Mine");
  Field("Project").selected = 1, Field("Project").position = 1;
  Finish();
  std::vector<std::string> messages;
  for (const auto& line : transcript())
    if (line.rfind("msgbox", 0) == 0) messages.push_back(line);
  EXPECT_EQ(messages, std::vector<std::string>{"msgbox \"Quorvel\" \"The report \"\"Mine\"\" could not be saved: Cannot "
                                               "update.  Database or object is read-only.\" [OK Exclamation] -> OK"});
  EXPECT_TRUE(Rows("SELECT report_id FROM reports WHERE report_name = 'Mine'").empty());
}

// report_id and field_id are held in 32 bits: counters past 32,767 are read back whole.
TEST_F(SaveTest, CountersPast32767AreHeldWhole) {
  Exec("INSERT INTO report_fields (field_id, report_id, field_name, field_location_indicator, field_position, "
       "field_grouping_indicator, field_grouping_position, field_filter_indicator, field_sorting_indicator, "
       "field_sorting_position, field_total_indicator) VALUES (70000, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0)");
  Exec("INSERT INTO reports (report_id, report_name, source_code, type_code, template_name, sorting_indicator, "
       "selected_field_code, billable_indicator, report_summary) VALUES (40000, 'old', 5, 0, 'blank.xlt', 99, -1, 0, False)");
  Exec("DELETE * FROM reports WHERE report_id = 40000");
  EditNew("Big");
  MarkProjects();
  Finish();
  EXPECT_GT(CurrentReport().report_id, 40000);
  EXPECT_EQ(Rows("SELECT c.field_id FROM report_conditions c INNER JOIN report_fields f ON c.field_id = f.field_id "
                 "WHERE f.report_id = " + std::to_string(CurrentReport().report_id)).size(), 3u);
  EXPECT_GT(Tables().fields[kProjectRow].field_id, 70000);
}

TEST_F(SaveTest, TotalTextsAndCodes) {
  const std::pair<int16_t, const char*> names[] = {{1, "Sum"}, {2, "Count"}, {3, "Max"}, {4, "Min"},
                                                   {5, "Avg"}, {0, ""},      {6, ""},    {-1, ""}};
  for (const auto& [code, text] : names) EXPECT_EQ(GetTotalSignName(code), text) << code;
  EXPECT_EQ(GetTotalSignId("Avg"), 5);
  EXPECT_EQ(GetTotalSignId("sum"), 0);
  EXPECT_EQ(GetTotalSignId("(None)"), 0);
}

TEST_F(SaveTest, UpdateTotalSignOffersTheTotalsTheCatalogueAllows) {
  auto combo = W().Ctl<platform::ui::ComboBox>("cboxTotalSign1");
  combo->AddItem("stale");
  UpdateTotalSign(*combo, "Date");
  EXPECT_EQ(Items("cboxTotalSign1"), (std::vector<std::string>{"Count", "Max", "Min"}));
  EXPECT_EQ(combo->ListIndex(), 0);
  UpdateTotalSign(*combo, "Amount");
  EXPECT_EQ(Items("cboxTotalSign1"), (std::vector<std::string>{"Sum", "Count", "Max", "Min", "Avg"}));
  Exec("UPDATE field_settings SET field_total_count = False WHERE field_caption = 'Notes'");
  UpdateTotalSign(*combo, "Notes");
  EXPECT_TRUE(Items("cboxTotalSign1").empty());
  EXPECT_EQ(combo->ListIndex(), -1);
  UpdateTotalSign(*combo, "");
  EXPECT_TRUE(Items("cboxTotalSign1").empty());
}

}  // namespace
}  // namespace wizardtest
