// The shipped report files of the installation image: the report definition database with
// its catalogue and example definitions, the empty scratch database and the Excel templates.
// Each test lays the image's report folder into a fresh sandbox, where the installation puts
// it, and reads it through the ADO and Excel stand-ins as the add-in does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Ado.h"
#include "platform/Com.h"
#include "platform/Excel.h"
#include "platform/Variant.h"
#include "tests/support/TestSandbox.h"

#ifndef QUORVEL_REPORT_FILES_DIR
#error "QUORVEL_REPORT_FILES_DIR must name the image's reports folder"
#endif

namespace fs = std::filesystem;
namespace ado = platform::ado;
namespace xl = platform::excel;
using platform::Variant;

namespace {

// The image's reports folder is fixed at build time, and SetUp copies it whole into each sandbox.
const fs::path kImageReports = QUORVEL_REPORT_FILES_DIR;
// Connection strings and template paths use this installed path; the fixture passes it through
// host() to get the folder the copy is placed in.
const std::string kReportsFolder = "C:\\ProgramData\\Nordavex\\Quorvel\\reports";

// Lower-cases names for case-insensitive matching; the cast to unsigned char keeps bytes above 127
// from reaching tolower as negative values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A query's result read whole: column names (as the engine gives them), ADO types, rows.
struct Result {
  // columns[i], types[i] and each row's i-th Variant describe the same field, and Query fills them
  // in the recordset's field order.
  std::vector<std::string> columns;
  std::vector<int32_t> types;
  std::vector<std::vector<Variant>> rows;

  // Matches a column name regardless of case; a missing name records a non-fatal failure and
  // returns 0, so the test reads column 0 and keeps running.
  size_t Col(const std::string& name) const {
    for (size_t i = 0; i < columns.size(); ++i)
      if (Lower(columns[i]) == Lower(name)) return i;
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  // Both lookups use at(), so a row index past the result throws instead of reading out of range;
  // tests that expect Null check IsNull on At() rather than converting.
  const Variant& At(size_t row, const std::string& name) const { return rows.at(row).at(Col(name)); }
  int32_t Int(size_t row, const std::string& name) const { return At(row, name).CLng(); }
  bool Bool(size_t row, const std::string& name) const { return At(row, name).CBool(); }
  std::string Str(size_t row, const std::string& name) const { return At(row, name).CStr(); }
};

// Reads the field names and types once, then copies one Variant per field for every row until Eof,
// advancing with MoveNext, and closes the recordset before returning.
Result Query(const ado::ConnectionPtr& cn, const std::string& sql) {
  Result r;
  auto rs = cn->Execute(sql);
  auto fields = rs->Fields();
  for (int32_t i = 0; i < fields->Count(); ++i) {
    r.columns.push_back(fields->Item(i)->Name());
    r.types.push_back(fields->Item(i)->Type());
  }
  while (!rs->Eof()) {
    std::vector<Variant> row;
    for (int32_t i = 0; i < fields->Count(); ++i) row.push_back(rs->Fields()->Item(i)->Value());
    r.rows.push_back(std::move(row));
    rs->MoveNext();
  }
  rs->Close();
  return r;
}

// Base fixture for every test here: each test starts from a fresh copy of the image's reports
// folder, and Open connects to a database in that copy.
class ReportFilesTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // A fatal failure here returns from SetUp, which is why the derived fixtures check
    // HasFatalFailure before they query anything.
    ASSERT_TRUE(fs::is_directory(kImageReports)) << kImageReports;
    fs::path target = host(kReportsFolder);
    fs::create_directories(target);
    // The copy is recursive, so the templates and update subfolders arrive along with the
    // databases.
    fs::copy(kImageReports, target, fs::copy_options::recursive);
  }

  ado::ConnectionPtr Open(const std::string& file) {
    auto cn = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
    // The cursor location is set before Open so that the recordsets this connection returns use
    // client cursors.
    cn->SetCursorLocation(ado::adUseClient);
    // Jet opens the sandbox copy through its installed path, never the image's files directly.
    cn->Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + kReportsFolder + "\\" + file);
    return cn;
  }
};

// ---- the image ----

TEST_F(ReportFilesTest, ImageHoldsInstalledAndUpdateCopies) {
  // Each shipped file must also be present under update/ with byte-for-byte identical contents.
  for (const char* f : {"reports.mdb", "temp.mdb", "templates/blank.xlt", "templates/timesheet.xlt"}) {
    fs::path installed = kImageReports / f;
    fs::path update = kImageReports / "update" / f;
    ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
    ASSERT_TRUE(fs::is_regular_file(update)) << update;
    EXPECT_TRUE(slurp(installed.string()) == slurp(update.string())) << f << " differs";
  }
}

// ---- reports.mdb: tables, columns, Jet types ----

struct ColumnSpec {
  const char* name;
  int32_t type;
};

// Names are compared exactly and in order, which is stricter than Result::Col, and each one
// together with its ADO type; a count mismatch stops before the loop can index past either vector.
void ExpectColumns(const Result& r, const std::vector<ColumnSpec>& want, const std::string& table) {
  ASSERT_EQ(r.columns.size(), want.size()) << table;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.columns[i], want[i].name) << table << " column " << i;
    EXPECT_EQ(r.types[i], want[i].type) << table << "." << want[i].name;
  }
}

// SELECT * returns the columns in their stored order, so order counts as much as the names; the
// map visits the tables alphabetically.
TEST_F(ReportFilesTest, ReportDefinitionTablesHaveTheirColumnsAndTypes) {
  const std::map<std::string, std::vector<ColumnSpec>> tables = {
      {"reports",
       {{"report_id", ado::adInteger}, {"report_name", ado::adVarWChar},
        {"source_code", ado::adInteger}, {"type_code", ado::adInteger},
        {"template_name", ado::adVarWChar}, {"sorting_indicator", ado::adInteger},
        {"selected_field_code", ado::adInteger}, {"billable_indicator", ado::adInteger},
        {"report_summary", ado::adBoolean}, {"formating_indicator", ado::adBoolean}}},
      {"report_fields",
       {{"field_id", ado::adInteger}, {"report_id", ado::adInteger},
        {"field_name", ado::adVarWChar}, {"field_location_indicator", ado::adInteger},
        {"field_position", ado::adInteger}, {"field_grouping_indicator", ado::adInteger},
        {"field_grouping_position", ado::adInteger}, {"field_filter_indicator", ado::adInteger},
        {"field_sorting_indicator", ado::adInteger}, {"field_sorting_position", ado::adInteger},
        {"field_total_indicator", ado::adInteger}}},
      {"report_conditions", {{"field_id", ado::adInteger}, {"condition_value", ado::adVarWChar}}},
      {"field_settings",
       {{"field_name", ado::adVarWChar}, {"field_caption", ado::adVarWChar},
        {"field_position", ado::adInteger}, {"calendar_indicator", ado::adBoolean},
        {"expenses_indicator", ado::adBoolean}, {"journal_indicator", ado::adBoolean},
        {"tasks_indicator", ado::adBoolean}, {"field_total_sum", ado::adBoolean},
        {"field_total_count", ado::adBoolean}, {"field_total_max", ado::adBoolean},
        {"field_total_min", ado::adBoolean}, {"field_total_avg", ado::adBoolean},
        {"column_header", ado::adVarWChar}, {"column_width", ado::adDouble},
        {"field_format", ado::adInteger}}},
  };
  auto cn = Open("reports.mdb");
  for (const auto& [table, cols] : tables) ExpectColumns(Query(cn, "SELECT * FROM " + table), cols, table);
}

// What Jet answers for an INSERT that leaves out `formating_indicator`: the column's default,
// never Null (the report dialog reads it as a Boolean). The counter numbers the new row.
TEST_F(ReportFilesTest, FormatingIndicatorTakesItsDefaultOnInsert) {
  auto cn = Open("reports.mdb");
  // before is the largest id so far. ExampleReportsTest requires sorting_indicator to run 0 to
  // count-1, so the row count n is the next free value and later finds the new row uniquely.
  int32_t before = Query(cn, "SELECT Max(report_id) AS m FROM reports").rows.at(0).at(0).CLng();
  int32_t n = static_cast<int32_t>(Query(cn, "SELECT report_id FROM reports").rows.size());
  // The wizard's own statement for a new definition.
  cn->Execute("INSERT INTO reports (report_name, source_code, type_code, template_name, "
              "sorting_indicator, selected_field_code, billable_indicator, report_summary) "
              "SELECT 'It''s new' as NamR, 5 as EstR, 0 as TypR,  'blank.xlt' as TemR, " +
              std::to_string(n) + " as NumR, -1 as SelR, 0 as BilR, False as SummaryR");
  auto r = Query(cn, "SELECT * From reports WHERE (sorting_indicator = " + std::to_string(n) + ")");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.Str(0, "report_name"), "It's new");
  // The counter numbers the new row above every id already present.
  EXPECT_GT(r.Int(0, "report_id"), before);
  const Variant& f = r.At(0, "formating_indicator");
  // Null would fail here before the type check; the default must read back as a Boolean True.
  ASSERT_FALSE(f.IsNull());
  EXPECT_EQ(f.Type(), platform::VarType::Boolean);
  EXPECT_TRUE(f.CBool());
}

// ---- temp.mdb ----

// The scratch table's columns by kind, as the loaders fill them; every text is a long text.
const std::vector<ColumnSpec> kExpenseColumns = {
    {"entry_type", ado::adInteger}, {"entry_date", ado::adDate}, {"entry_time", ado::adDate},
    {"billable_indicator", ado::adBoolean}, {"duration", ado::adDate},
    {"project_id", ado::adLongVarWChar}, {"project_code", ado::adLongVarWChar},
    {"project_name", ado::adLongVarWChar}, {"customer", ado::adLongVarWChar},
    {"project_status", ado::adBoolean}, {"activity_id", ado::adLongVarWChar},
    {"activity_code", ado::adLongVarWChar}, {"activity_name", ado::adLongVarWChar},
    {"activity_status", ado::adBoolean}, {"employee_id", ado::adLongVarWChar},
    {"employee_name", ado::adLongVarWChar}, {"expense_type_id", ado::adLongVarWChar},
    {"expense_type_code", ado::adLongVarWChar}, {"expense_type_name", ado::adLongVarWChar},
    {"expense_type_status", ado::adBoolean}, {"rate_id", ado::adLongVarWChar},
    {"rate_code", ado::adLongVarWChar}, {"rate_name", ado::adLongVarWChar},
    {"rate_status", ado::adBoolean}, {"amount", ado::adDouble}, {"rate_cost", ado::adDouble},
    {"purchase_order_code", ado::adLongVarWChar}, {"reference_number", ado::adLongVarWChar},
    {"unit_name", ado::adLongVarWChar}, {"expense_quantity", ado::adDouble},
    {"markup_rate", ado::adDouble}, {"fixed_amount", ado::adDouble},
    {"client_cost_amount", ado::adDouble}, {"tax_1_rate", ado::adDouble},
    {"tax_2_rate", ado::adDouble}, {"request_reimbursement_indicator", ado::adBoolean},
    {"notes", ado::adLongVarWChar}, {"purpose", ado::adLongVarWChar}};

TEST_F(ReportFilesTest, ScratchTableIsEmptyWithItsColumns) {
  // The shipped scratch table must have exactly kExpenseColumns, in that order with those types,
  // and no rows.
  auto cn = Open("temp.mdb");
  auto r = Query(cn, "SELECT * FROM expenses");
  ExpectColumns(r, kExpenseColumns, "expenses");
  EXPECT_TRUE(r.rows.empty());
}

// The loaders' literal forms go in as they are written: a 150-character purpose, a long note,
// a duration over a day as general date-time text, a Boolean word; the row reads back typed.
TEST_F(ReportFilesTest, ScratchTableTakesTheLoadersRows) {
  auto cn = Open("temp.mdb");
  // Neither string contains a double quote, so both can be spliced between double quotes without
  // escaping; 5000 characters exceeds what a short text column holds.
  std::string purpose(150, 'p');
  std::string notes(5000, 'n');
  // Dates and times go in as text for Jet to parse; 5/3/2010 is read month first, giving serial
  // 40301 counted in days from 12/30/1899.
  cn->Execute("INSERT INTO expenses ( entry_type, entry_date, entry_time, billable_indicator, "
              "duration, amount, notes, purpose ) SELECT 0 AS T, \"5/3/2010\" AS D, \"9:30 AM\" AS "
              "H, True AS B, \"12/31/1899 1:00:00 AM\" AS U, 1234.50 AS A, \"" + notes +
              "\" AS N, \"" + purpose + "\" AS P");
  auto r = Query(cn, "SELECT * FROM expenses");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(r.At(0, "entry_date").CDate(), 40301.0);
  // A bare time is a fraction of a day: 9:30 AM gives 9.5/24.
  EXPECT_NEAR(r.At(0, "entry_time").CDate(), 9.5 / 24, 1e-9);
  // 12/31/1899 is serial day 1, so 1:00 AM on that day is 1 + 1/24, a duration of 25 hours.
  EXPECT_NEAR(r.At(0, "duration").CDate(), 1 + 1.0 / 24, 1e-9);
  EXPECT_TRUE(r.Bool(0, "billable_indicator"));
  EXPECT_DOUBLE_EQ(r.At(0, "amount").CDbl(), 1234.5);
  EXPECT_EQ(r.Str(0, "notes"), notes);
  EXPECT_EQ(r.Str(0, "purpose"), purpose);
  // A column the INSERT leaves out reads back as Null.
  EXPECT_TRUE(r.At(0, "activity_id").IsNull());
  // Uses Jet's DELETE form with a table.* list, then checks that it empties the table.
  cn->Execute("DELETE expenses.* FROM expenses");
  EXPECT_TRUE(Query(cn, "SELECT * FROM expenses").rows.empty());
}

// ---- the catalogue ----

class CatalogueTest : public ReportFilesTest {
 protected:
  // If the copy failed fatally there is nothing to read. Loads the catalogue in position order and
  // maps each scratch column's lower-cased name to its ADO type, for matching catalogue rows to
  // columns.
  void SetUp() override {
    ReportFilesTest::SetUp();
    if (HasFatalFailure()) return;
    auto cn = Open("reports.mdb");
    cat = Query(cn, "SELECT * FROM field_settings ORDER BY field_position");
    auto scratch = Query(Open("temp.mdb"), "SELECT * FROM expenses");
    for (size_t i = 0; i < scratch.columns.size(); ++i)
      scratchType[Lower(scratch.columns[i])] = scratch.types[i];
  }
  // The row of a caption (exact, case-sensitive, as the wizard matches).
  size_t ByCaption(const std::string& caption) const {
    // A missing caption records a non-fatal failure and falls back to row 0.
    for (size_t i = 0; i < cat.rows.size(); ++i)
      if (cat.Str(i, "field_caption") == caption) return i;
    ADD_FAILURE() << "no caption " << caption;
    return 0;
  }
  // Packs the source flags into bits, calendar 1, expenses 2, journal 4 and tasks 8; calendar plus
  // journal gives 5. A definition's source_code is checked against these bits.
  int Mask(size_t i) const {
    return (cat.Bool(i, "calendar_indicator") ? 1 : 0) + (cat.Bool(i, "expenses_indicator") ? 2 : 0) +
           (cat.Bool(i, "journal_indicator") ? 4 : 0) + (cat.Bool(i, "tasks_indicator") ? 8 : 0);
  }

  Result cat;
  std::map<std::string, int32_t> scratchType;  // lower-case column name -> ADO type
};

TEST_F(CatalogueTest, OneRowPerScratchColumnInPositionOrder) {
  // There must be 38 rows with positions exactly 1 to 38, each naming a distinct scratch column;
  // the final size check then proves every column is listed once.
  ASSERT_EQ(cat.rows.size(), 38u);
  std::set<std::string> names;
  for (size_t i = 0; i < cat.rows.size(); ++i) {
    EXPECT_EQ(cat.Int(i, "field_position"), static_cast<int32_t>(i + 1));
    std::string name = Lower(cat.Str(i, "field_name"));
    EXPECT_TRUE(scratchType.count(name)) << name << " is no column of expenses";
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
  }
  EXPECT_EQ(names.size(), scratchType.size());
}

TEST_F(CatalogueTest, MeetsWhatTheWizardRequires) {
  std::set<std::string> captions;
  for (size_t i = 0; i < cat.rows.size(); ++i) {
    std::string c = cat.Str(i, "field_caption");
    EXPECT_FALSE(c.empty());
    EXPECT_TRUE(captions.insert(c).second) << "caption " << c << " twice";
  }
  // Rows 34 to 37 are the condition fields, in the conditions step's order.
  const char* ids[] = {"project_id", "activity_id", "employee_id", "expense_type_id"};
  // Row indexes are 0-based, so 33 to 36 are the rows at positions 34 to 37.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(cat.Str(33 + k, "field_name"), ids[k]);
  // The cross values by caption, each offered for its sources; the amount spelt "Amount".
  EXPECT_EQ(cat.Str(ByCaption("Amount"), "field_name"), "Amount");
  EXPECT_EQ(Lower(cat.Str(ByCaption("Duration"), "field_name")), "duration");
  EXPECT_EQ(Lower(cat.Str(ByCaption("Quantity"), "field_name")), "expense_quantity");
  // Amount needs calendar, expenses and journal (7), Duration calendar and journal (5), and
  // Quantity expenses (2); the tasks bit is not checked.
  EXPECT_EQ(Mask(ByCaption("Amount")) & 7, 7);
  EXPECT_EQ(Mask(ByCaption("Duration")) & 5, 5);
  EXPECT_EQ(Mask(ByCaption("Quantity")) & 2, 2);
  for (const char* c : {"Amount", "Duration", "Quantity"})
    EXPECT_TRUE(cat.Bool(ByCaption(c), "field_total_sum")) << c;
}

// Format codes follow the scratch column's kind; totals make sense for it.
TEST_F(CatalogueTest, FormatsWidthsAndTotalsFollowTheColumnKind) {
  // Money columns must use format 1 even though other doubles may use 2.
  const std::set<std::string> money = {"amount", "rate_cost", "fixed_amount", "client_cost_amount"};
  for (size_t i = 0; i < cat.rows.size(); ++i) {
    std::string name = Lower(cat.Str(i, "field_name"));
    int32_t format = cat.Int(i, "field_format");
    // operator[] yields 0 for a name that is not a scratch column, and that falls to the default
    // branch expecting format 0.
    int32_t type = scratchType[name];
    SCOPED_TRACE(name);
    // By the template test's table, 1 is #,##0.00, 2 is #,##0, 3 is a date and 4 or 5 is [h]:mm;
    // Booleans use 6, which is checked by font, and text columns use 0.
    switch (type) {
      case ado::adBoolean: EXPECT_EQ(format, 6); break;
      case ado::adDate:
        if (name == "entry_date") {
          EXPECT_EQ(format, 3);
        }
        else EXPECT_TRUE(format == 4 || format == 5);
        break;
      case ado::adDouble: EXPECT_TRUE(format == 1 || format == 2); break;
      case ado::adInteger: EXPECT_EQ(format, 2); break;
      default: EXPECT_EQ(format, 0);
    }
    if (money.count(name)) {
      EXPECT_EQ(format, 1);
    }
    if (name == "duration") {
      EXPECT_TRUE(format == 4 || format == 5);
    }

    double width = cat.At(i, "column_width").CDbl();
    // Widths must fall between 4 and 60 inclusive.
    EXPECT_GE(width, 4);
    EXPECT_LE(width, 60);
    EXPECT_FALSE(cat.Str(i, "column_header").empty());
    // Masking with 7 ignores the tasks bit, so each field must be offered for at least one of
    // calendar, expenses or journal.
    EXPECT_NE(Mask(i) & 7, 0) << "exists for no source";

    // Every field may be counted.
    EXPECT_TRUE(cat.Bool(i, "field_total_count"));
    // duration is a date column but counts as numeric, so only doubles and duration may offer a
    // sum or average.
    bool numeric = type == ado::adDouble || name == "duration";
    if (!numeric) {
      EXPECT_FALSE(cat.Bool(i, "field_total_sum"));
      EXPECT_FALSE(cat.Bool(i, "field_total_avg"));
    }
    // Booleans and texts may offer no max or min; integers and dates are left free.
    if (type == ado::adBoolean || type == ado::adVarWChar || type == ado::adLongVarWChar) {
      EXPECT_FALSE(cat.Bool(i, "field_total_max"));
      EXPECT_FALSE(cat.Bool(i, "field_total_min"));
    }
  }
  EXPECT_TRUE(cat.Bool(ByCaption("Amount"), "field_total_avg"));
}

// ---- the example definitions ----

// A report's rows of report_fields, by field name, with the catalogue row of each.
struct Def {
  // Copied from the reports row: report_id, source_code, type_code, selected_field_code and
  // billable_indicator.
  int32_t id, source, type, selected, billable;
  std::string name, templ;
  // fields[k] and fieldNames[k] describe the same report_fields row, kept in field_position order.
  std::vector<std::map<std::string, int32_t>> fields;  // integer columns by name
  std::vector<std::string> fieldNames;
};

class ExampleReportsTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    if (HasFatalFailure()) return;
    auto cn = Open("reports.mdb");
    // Definitions are read in sorting_indicator order, and that order must run 0, 1, 2 and so on
    // without gaps.
    auto reports = Query(cn, "SELECT * FROM reports ORDER BY sorting_indicator");
    for (size_t i = 0; i < reports.rows.size(); ++i) {
      EXPECT_EQ(reports.Int(i, "sorting_indicator"), static_cast<int32_t>(i));
      Def d{reports.Int(i, "report_id"),         reports.Int(i, "source_code"),
            reports.Int(i, "type_code"),         reports.Int(i, "selected_field_code"),
            reports.Int(i, "billable_indicator"), reports.Str(i, "report_name"),
            reports.Str(i, "template_name"),      {}, {}};
      auto f = Query(cn, "SELECT * FROM report_fields WHERE (report_id = " + std::to_string(d.id) +
                             ") ORDER BY field_position");
      for (size_t k = 0; k < f.rows.size(); ++k) {
        std::map<std::string, int32_t> m;
        // Only adInteger columns enter the map, under lower-cased keys, so at() with a text
        // column's name or a misspelt name throws.
        for (size_t c = 0; c < f.columns.size(); ++c)
          if (f.types[c] == ado::adInteger) m[Lower(f.columns[c])] = f.rows[k][c].CLng();
        d.fields.push_back(m);
        d.fieldNames.push_back(f.Str(k, "field_name"));
      }
      defs.push_back(d);
    }
    // The inner join drops any condition whose field_id has no report_fields row, so comparing its
    // size with allConditions detects orphaned conditions.
    conditions = Query(cn, "SELECT report_conditions.field_id, report_fields.field_filter_indicator "
                           "FROM report_conditions INNER JOIN report_fields ON "
                           "report_conditions.field_id = report_fields.field_id");
    allConditions = Query(cn, "SELECT * FROM report_conditions");
  }
  // Matches field_name exactly and case-sensitively; it returns nullopt instead of failing, so
  // callers decide how to react.
  std::optional<size_t> CatalogueRow(const std::string& name) const {
    for (size_t i = 0; i < cat.rows.size(); ++i)
      if (cat.Str(i, "field_name") == name) return i;
    return std::nullopt;
  }

  std::vector<Def> defs;
  Result conditions, allConditions;
};

TEST_F(ExampleReportsTest, ShipsPlainGroupedAndCrossExamples) {
  // Needs one plain report (type 0) that groups a field and totals a field it doesn't group, and
  // one report of any other type, taken as a cross report.
  ASSERT_GE(defs.size(), 2u);
  bool plainGroupedWithTotals = false, cross = false;
  for (const auto& d : defs) {
    if (d.type == 0) {
      bool grouped = false, totals = false;
      for (const auto& f : d.fields) {
        grouped |= f.at("field_grouping_indicator") == 1;
        totals |= f.at("field_grouping_indicator") == 0 && f.at("field_total_indicator") > 0;
      }
      plainGroupedWithTotals |= grouped && totals;
    } else {
      cross = true;
    }
  }
  EXPECT_TRUE(plainGroupedWithTotals);
  EXPECT_TRUE(cross);
}

// Every definition reads as the wizard would have written it.
TEST_F(ExampleReportsTest, DefinitionsAreConsistent) {
  const std::set<std::string> idFields = {"project_id", "activity_id", "employee_id", "expense_type_id"};
  std::set<std::string> names;
  for (const auto& d : defs) {
    SCOPED_TRACE(d.name);
    EXPECT_TRUE(names.insert(d.name).second);
    EXPECT_TRUE(!d.name.empty() && d.name.size() <= 64);
    // The template must exist in the image itself, not only in the sandbox.
    EXPECT_TRUE(fs::is_regular_file(kImageReports / "templates" / d.templ)) << d.templ;
    EXPECT_TRUE(d.type == 0 || d.type == 1);
    EXPECT_TRUE(d.billable >= 0 && d.billable <= 2);
    // The wizard's source groups decide the selections, cross values and conditions offered.
    std::set<int32_t> selections;
    std::set<std::string> crossValues, conditionFields = {"project_id", "employee_id"};
    // Read as Mask bits, 1, 4 and 5 are calendar and/or journal, 2 is expenses alone, and 3, 6 and
    // 7 mix expenses with others, leaving Amount the only shared cross value.
    switch (d.source) {
      case 1: case 4: case 5:
        selections = {-1, 0, 1, 2, 12}; crossValues = {"Duration", "Amount"};
        conditionFields.insert("activity_id"); break;
      case 2:
        selections = {-1, 0, 2, 3, 12}; crossValues = {"Quantity", "Amount"};
        conditionFields.insert("expense_type_id"); break;
      case 3: case 6: case 7:
        selections = {-1, 0, 2, 12}; crossValues = {"Amount"}; break;
      default: ADD_FAILURE() << "source_code " << d.source;
    }
    EXPECT_TRUE(selections.count(d.selected)) << d.selected;

    ASSERT_FALSE(d.fields.empty());
    std::set<std::string> seen;
    std::vector<int32_t> positions, levels, sortPositions;
    int columnFields = 0, valueFields = 0;
    for (size_t k = 0; k < d.fields.size(); ++k) {
      const auto& f = d.fields[k];
      const std::string& fn = d.fieldNames[k];
      SCOPED_TRACE(fn);
      EXPECT_TRUE(seen.insert(fn).second) << "two rows for one field";
      auto row = CatalogueRow(fn);
      ASSERT_TRUE(row.has_value()) << "not in the catalogue";
      // Index 37, the 38th catalogue row, is rejected.
      EXPECT_LT(*row, 37u) << "the 38th catalogue row is never offered";
      // Every bit set in source_code must also be set in the field's Mask; source 5, for example,
      // needs both calendar and journal.
      EXPECT_EQ(Mask(*row) & d.source, d.source) << "not available for the sources";
      std::string caption = cat.Str(*row, "field_caption");

      int32_t loc = f.at("field_location_indicator"), pos = f.at("field_position");
      int32_t grp = f.at("field_grouping_indicator"), grpPos = f.at("field_grouping_position");
      int32_t filter = f.at("field_filter_indicator"), sort = f.at("field_sorting_indicator");
      int32_t sortPos = f.at("field_sorting_position"), total = f.at("field_total_indicator");
      if (pos > 0) positions.push_back(pos);
      // A row must be placed, sorted, filtered or used as a cross column or value.
      EXPECT_TRUE(pos > 0 || sort > 0 || filter > 0 || loc > 0) << "a row without a use";

      // grp 1 is a group level, which must also be placed and carries its level number; grp 2 is a
      // summed value and is allowed only for Amount or Duration.
      if (grp == 1) {
        EXPECT_GT(pos, 0);
        levels.push_back(grpPos);
      } else {
        EXPECT_EQ(grpPos, 0);
      }
      if (grp == 2) {
        EXPECT_TRUE(caption == "Amount" || caption == "Duration");
      }
      EXPECT_TRUE(grp >= 0 && grp <= 2);

      EXPECT_TRUE(sort >= 0 && sort <= 2);
      // A sorted field records its sort position; an unsorted field must keep position 0.
      if (sort > 0) sortPositions.push_back(sortPos);
      else EXPECT_EQ(sortPos, 0);

      EXPECT_TRUE(filter >= 0 && filter <= 3);
      if (filter > 0) {
        // Filters are allowed only on the condition fields that this source group offers.
        EXPECT_TRUE(conditionFields.count(fn)) << "condition on " << fn;
      }

      if (d.type == 0) {
        EXPECT_EQ(loc, 0);
        // total picks an entry of flags, from 1 Sum to 5 Avg, and the catalogue row must offer
        // that total.
        EXPECT_TRUE(total >= 0 && total <= 5);
        const char* flags[] = {"", "field_total_sum", "field_total_count", "field_total_max",
                               "field_total_min", "field_total_avg"};
        if (total > 0) {
          EXPECT_TRUE(cat.Bool(*row, flags[total])) << "total " << total << " not offered";
        }
      } else {
        // Cross reports use loc 1 for the pivot column field and loc 2 for the value field;
        // neither may also have a row position.
        EXPECT_TRUE(loc >= 0 && loc <= 2);
        if (loc > 0) {
          EXPECT_EQ(pos, 0);
        }
        if (loc == 1) ++columnFields;
        if (loc == 2) {
          ++valueFields;
          EXPECT_TRUE(crossValues.count(caption)) << caption << " is no cross value here";
          // Only the value field may carry a total, limited to 0 to 3; every other field's total
          // must be 0.
          EXPECT_TRUE(total >= 0 && total <= 3);
        } else {
          EXPECT_EQ(total, 0);
        }
        // The crosstab can only order by its grouped row fields.
        if (sort > 0) {
          EXPECT_TRUE(loc == 0 && pos > 0 && grp != 2);
        }
      }
    }
    // After sorting, placed positions must be exactly 1 to n and group levels 1 to m with at most
    // four; sort positions run from 0, so {1, 0} passes and {0, 2} fails.
    std::sort(positions.begin(), positions.end());
    for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], static_cast<int32_t>(i + 1));
    std::sort(levels.begin(), levels.end());
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], static_cast<int32_t>(i + 1));
    EXPECT_LE(levels.size(), 4u);
    std::sort(sortPositions.begin(), sortPositions.end());
    for (size_t i = 0; i < sortPositions.size(); ++i)
      EXPECT_EQ(sortPositions[i], static_cast<int32_t>(i));
    if (d.type != 0) {
      // A cross report needs exactly one pivot field, one value field and at least one row field.
      EXPECT_EQ(columnFields, 1);
      EXPECT_EQ(valueFields, 1);
      EXPECT_FALSE(positions.empty()) << "a cross report needs row fields";
    }
  }
  // Listed values belong to fields whose filter says so.
  EXPECT_EQ(conditions.rows.size(), allConditions.rows.size());
  for (size_t i = 0; i < conditions.rows.size(); ++i)
    EXPECT_EQ(conditions.Int(i, "field_filter_indicator"), 3);
}

// The writers' statements for each example run on the empty scratch table: the plain
// writer's top statement (grouped or detail) and the cross writer's crosstab.
TEST_F(ExampleReportsTest, WritersStatementsRunOnTheScratchTable) {
  auto temp = Open("temp.mdb");
  // For each definition, rebuilds the SQL the writers issue and runs it on the empty scratch
  // table; a Jet error becomes a failure carrying its description.
  for (const auto& d : defs) {
    SCOPED_TRACE(d.name);
    // Visits fields in field_position order; unplaced fields (0) sort first and are skipped below.
    std::vector<size_t> order(d.fields.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return d.fields[a].at("field_position") < d.fields[b].at("field_position");
    });
    std::string sql;
    if (d.type == 0) {
      // Level 0 (detail) and level 1 (top group) select lists, as the plain writer composes them.
      std::string detail, top, group, orderBy;
      int n = 0;
      for (size_t k : order) {
        const auto& f = d.fields[k];
        if (f.at("field_position") <= 0) continue;
        // Placed fields get aliases F1, F2 and so on in order, each followed by a comma that is
        // removed after the loop.
        std::string fn = d.fieldNames[k], alias = " AS F" + std::to_string(++n) + ",";
        int grp = f.at("field_grouping_indicator"), t = f.at("field_total_indicator");
        const char* agg[] = {"", "Sum", "Count", "Max", "Min", "Avg"};
        // The detail list puts a blank literal where a grouped field sits, keeping its aliases
        // aligned with those of the top list.
        detail += grp == 1 ? " ' '" + alias : " expenses." + fn + alias;
        // Only the first group level is grouped in the top statement; its sorting indicator
        // chooses ascending (1) or descending (2) order.
        if (grp == 1 && f.at("field_grouping_position") == 1) {
          top += " expenses." + fn + alias;
          group += " expenses." + fn + ",";
          if (f.at("field_sorting_indicator") == 1) orderBy = " ORDER BY expenses." + fn + " ";
          if (f.at("field_sorting_indicator") == 2) orderBy = " ORDER BY expenses." + fn + " DESC";
        } else if (grp == 2) {
          top += " Sum(expenses." + fn + ")" + alias;
        } else if (grp == 0 && t > 0) {
          top += std::string(" ") + agg[t] + "(expenses." + fn + ")" + alias;
        } else {
          top += " Max(' ')" + alias;
        }
      }
      // Drops the trailing comma after the last alias.
      detail.pop_back();
      top.pop_back();
      // A group on project_name plus amount with total 1 gives: SELECT  expenses.project_name AS
      // F1, Sum(expenses.amount) AS F2 FROM expenses  GROUP BY  expenses.project_name.
      if (!group.empty()) {
        group.pop_back();
        sql = "SELECT " + top + " FROM expenses  GROUP BY " + group + orderBy;
      } else {
        sql = "SELECT " + detail + " FROM expenses ";
      }
    } else {
      // Builds TRANSFORM value, SELECT row fields, GROUP BY the ungrouped row fields, ORDER BY the
      // sorted fields, then PIVOT the column field.
      std::string select, group, orderBy, pivot, transform;
      int n = 0;
      for (size_t k : order) {
        const auto& f = d.fields[k];
        const std::string& fn = d.fieldNames[k];
        int loc = f.at("field_location_indicator");
        if (loc == 1) pivot = " PIVOT expenses." + fn;
        // Jet matches table names regardless of case, so Expenses refers to the same table as
        // expenses.
        if (loc == 2) transform = "TRANSFORM Sum(Expenses." + fn + ") AS [FSum] ";
        if (loc != 0 || f.at("field_position") <= 0) continue;
        std::string alias = " AS F" + std::to_string(++n) + ",";
        if (f.at("field_grouping_indicator") == 2) {
          select += " Sum(expenses." + fn + ")" + alias;
        } else {
          select += " expenses." + fn + alias;
          group += " expenses." + fn + ",";
        }
      }
      // Ascending sorts are listed before descending ones, each group in field_position order.
      for (int dir : {1, 2})
        for (size_t k = 0; k < d.fields.size(); ++k)
          if (d.fields[k].at("field_sorting_indicator") == dir)
            orderBy += " expenses." + d.fieldNames[k] + (dir == 2 ? " DESC," : ",");
      select.pop_back();
      group.pop_back();
      if (!orderBy.empty()) orderBy = " ORDER BY " + orderBy.substr(0, orderBy.size() - 1);
      // With row field project_name, pivot employee_name and value amount this gives: TRANSFORM
      // Sum(Expenses.amount) AS [FSum]  SELECT  expenses.project_name AS F1 FROM expenses  GROUP
      // BY  expenses.project_name PIVOT expenses.employee_name.
      sql = transform + " SELECT " + select + " FROM expenses  GROUP BY " + group + orderBy + pivot;
    }
    SCOPED_TRACE(sql);
    try {
      auto r = Query(temp, sql);
      EXPECT_TRUE(r.rows.empty());
    } catch (const platform::ComError& e) {
      ADD_FAILURE() << e.Description();
    }
  }
}

// ---- the templates ----

class TemplatesTest : public ExampleReportsTest {
 protected:
  // Starts Excel on first use and reuses it for later workbooks in the same test; each new
  // workbook is based on the installed copy of the template.
  xl::WorkbookPtr AddWorkbook(const std::string& templ) {
    if (!app) app = platform::CreateObjectAs<xl::Application>("Excel.Application");
    return app->Workbooks()->Add(Variant(kReportsFolder + "\\templates\\" + templ));
  }
  xl::ApplicationPtr app;
};

TEST_F(TemplatesTest, BlankTemplateHasNoNames) {
  auto wb = AddWorkbook("blank.xlt");
  ASSERT_TRUE(wb);
  // A workbook from the blank template must have no defined names, at least one sheet and an empty
  // A1.
  EXPECT_EQ(wb->Names()->Count(), 0);
  EXPECT_GE(wb->Worksheets()->Count(), 1);
  EXPECT_EQ(wb->ActiveSheet()->Range("A1")->Value().Type(), platform::VarType::Empty);
}

// The header names lie on the active sheet above the report body's anchor "Report", and
// "Report" is not in column A's header rows, so the body does not overwrite the header.
TEST_F(TemplatesTest, TimesheetTemplateDefinesTheHeaderNames) {
  auto wb = AddWorkbook("timesheet.xlt");
  auto names = wb->Names();
  auto sheet = wb->ActiveSheet();
  auto anchor = app->Range("Report");
  // Each header name must be a single cell on the active sheet, in a row above the anchor's.
  for (const char* n : {"ReportName", "DateBegin", "DateEnd", "Selected"}) {
    auto r = names->Item(n)->RefersToRange();
    EXPECT_EQ(r->Worksheet()->Name(), sheet->Name()) << n;
    EXPECT_EQ(r->Count(), 1) << n;
    EXPECT_LT(r->Row(), anchor->Row()) << n;
  }
  // The dates show as dates.
  EXPECT_EQ(app->Range("DateBegin")->NumberFormat(), "mm/dd/yy;@");
  EXPECT_EQ(app->Range("DateEnd")->NumberFormat(), "mm/dd/yy;@");
}

// A template that defines "Report" gets no headings or formats from the writer, so it carries
// them itself for the definitions that use it: one heading per field, and data rows below in
// each field's format.
TEST_F(TemplatesTest, TemplateHeadingsMatchTheDefinitionsThatUseThem) {
  // Number formats expected for each field_format code; code 6 is checked by its font instead, and
  // code 0 has no check.
  const std::map<int32_t, std::string> numberFormats = {
      {1, "#,##0.00"}, {2, "#,##0"}, {3, "mm/dd/yy;@"}, {4, "[h]:mm"}, {5, "[h]:mm"}};
  int checked = 0;
  for (const auto& d : defs) {
    // Only definitions using a template other than blank.xlt are checked.
    if (d.templ == "blank.xlt") continue;
    SCOPED_TRACE(d.name);
    auto wb = AddWorkbook(d.templ);
    auto anchor = app->Range("Report");
    // Placed fields sorted by position give the left-to-right order of the headings that start at
    // the anchor.
    std::vector<std::pair<int32_t, std::string>> chosen;  // position, name
    for (size_t k = 0; k < d.fields.size(); ++k)
      if (d.fields[k].at("field_position") > 0) chosen.push_back({d.fields[k].at("field_position"), d.fieldNames[k]});
    std::sort(chosen.begin(), chosen.end());
    for (size_t c = 0; c < chosen.size(); ++c) {
      auto row = CatalogueRow(chosen[c].second);
      ASSERT_TRUE(row.has_value());
      // Cells counts from the anchor: row 1 is the heading row, rows 2 to 5 are the first data
      // rows, and column c+1 holds the c-th chosen field.
      auto heading = anchor->Cells(1, static_cast<int32_t>(c + 1));
      EXPECT_EQ(heading->Value().CStr(), cat.Str(*row, "column_header")) << chosen[c].second;
      int32_t format = cat.Int(*row, "field_format");
      for (int32_t below = 2; below <= 5; ++below) {
        auto cell = anchor->Cells(below, static_cast<int32_t>(c + 1));
        if (numberFormats.count(format)) {
          EXPECT_EQ(cell->NumberFormat(), numberFormats.at(format));
        }
        if (format == 6) {
          EXPECT_EQ(cell->Font()->Name(), "Marlett");
        }
      }
    }
    // The cell just past the last heading must be empty, so the template holds no extra heading.
    EXPECT_EQ(anchor->Cells(1, static_cast<int32_t>(chosen.size() + 1))->Value().Type(),
              platform::VarType::Empty);
    ++checked;
    // Closed without saving before the next definition adds its own workbook.
    wb->Close(false);
  }
  // At least one definition must use a template other than blank.xlt, or this test would check
  // nothing.
  EXPECT_GE(checked, 1);
}

}  // namespace
