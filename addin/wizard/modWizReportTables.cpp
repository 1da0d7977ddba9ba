// The wizard's tables and their filling from the report definition database.
#include <cstdint>
#include <string>

#include "addin/wizard/WizardSql.h"
#include "addin/wizard/modWizReport.h"
#include "common/Guard.h"
#include "platform/ComError.h"

namespace modWizReport {

namespace {

template <class Table>
auto& At(Table& table, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(table.size()))
    throw platform::ComError::Vb(platform::errnum::SubscriptOutOfRange, "Quorvel");
  return table[static_cast<size_t>(index)];
}

// The condition list that holds the values of a condition field; -1 for any other field.
int ListOfConditionField(const std::string& fieldName) {
  if (fieldName == "project_id") return 0;
  if (fieldName == "employee_id") return 1;
  if (fieldName == "activity_id" || fieldName == "expense_type_id") return 2;
  return -1;
}

void MarkStoredValues(const platform::ado::ConnectionPtr& cn, ConditionList& list, int32_t fieldId) {
  wizsql::ForEachRow(cn, wizsql::SelectConditions(fieldId), [&](const platform::ado::FieldsPtr& f) {
    const std::string value = wizsql::Column(f, "condition_value").CStr();
    for (int i = 2; i < list.entry_count && i < kConditionEntries; ++i)
      if (list.entries[i].id == value) list.entries[i].marked = true;
  });
}

void Unmark(ConditionList& list) {
  list.field_marked = false;
  list.filter_indicator = 0;
  for (ConditionEntry& e : list.entries) e.marked = false;
}

void ReadStoredField(const platform::ado::FieldsPtr& f, ReportFieldState& row, quorvel::Guard& g) {
  WizardTables& t = Tables();
  g([&] { row.location = wizsql::Column(f, "field_location_indicator").CInt(); });
  g([&] {
    if (row.location == 0) row.selected = wizsql::Column(f, "field_position").CInt() > 0 ? 1 : 0;
    else if (row.location == 1) t.columnCaption = row.field_caption;
    else if (row.location == 2) t.valueCaption = row.field_caption;
  });
  g([&] { row.position = wizsql::Column(f, "field_position").CInt(); });
  g([&] { row.grouping_indicator = wizsql::Column(f, "field_grouping_indicator").CInt(); });
  g([&] { row.grouping_position = wizsql::Column(f, "field_grouping_position").CInt(); });
  g([&] { row.sorting_indicator = wizsql::Column(f, "field_sorting_indicator").CInt(); });
  g([&] { row.sorting_position = wizsql::Column(f, "field_sorting_position").CInt(); });
  g([&] { row.total_indicator = wizsql::Column(f, "field_total_indicator").CInt(); });
}

}  // namespace

WizardTables& Tables() {
  static WizardTables* tables = new WizardTables;
  return *tables;
}

ReportDefinition& ReportRow(int32_t index) { return At(Tables().reports, index); }
ReportDefinition& ListedRow(int32_t index) {
  auto& reports = Tables().reports;
  if (index >= 0 && index == static_cast<int32_t>(reports.size()) && index < INT16_MAX) reports.emplace_back();
  return At(reports, index);
}
ConditionList& ConditionRow(int32_t index) { return At(Tables().conditions, index); }
ConditionEntry& EntryOf(ConditionList& list, int32_t index) { return At(list.entries, index); }
ReportDefinition& CurrentReport() { return ReportRow(Tables().currentReport); }

SourceGroup GroupOf(int16_t sourceCode) {
  switch (sourceCode) {
    case 1: case 4: case 5: return SourceGroup::Time;
    case 2: return SourceGroup::Expense;
    case 3: case 6: case 7: return SourceGroup::Mixed;
    default: return SourceGroup::None;
  }
}

void ClearFields() {
  quorvel::Guard g("modWizReport.ClearFields");
  g([] { Tables() = WizardTables{}; });
}

void LoadFields() {
  quorvel::Guard g("modWizReport.LoadFields");
  WizardTables& t = Tables();
  platform::ado::ConnectionPtr cn;
  if (!g([&] { cn = wizsql::OpenReports(); })) return;
  std::array<ReportFieldState, kFieldRows> fields{};
  size_t k = 0;
  const bool read = g([&] {
    wizsql::ForEachRow(cn, wizsql::SelectCatalogue(), [&](const platform::ado::FieldsPtr& f) {
      if (k >= fields.size()) return;
      ReportFieldState& row = fields[k++];
      g([&] { row.field_name = wizsql::Column(f, "field_name").CStr(); });
      g([&] { row.field_caption = wizsql::Column(f, "field_caption").CStr(); });
      g([&] {
        row.source_mask = static_cast<uint8_t>((wizsql::Column(f, "calendar_indicator").CBool() ? 1 : 0) +
                                               (wizsql::Column(f, "expenses_indicator").CBool() ? 2 : 0) +
                                               (wizsql::Column(f, "journal_indicator").CBool() ? 4 : 0) +
                                               (wizsql::Column(f, "tasks_indicator").CBool() ? 8 : 0));
      });
    });
  });
  // A failed query leaves the table as it was.
  if (read) t.fields = fields;
  g([&] { cn->Close(); });
}

void ClearlistFields() {
  quorvel::Guard g("modWizReport.ClearlistFields");
  for (int i = 0; i < kOfferedFields; ++i) {
    ReportFieldState& f = Tables().fields[i];
    f.available = f.selected = f.position = 0;
    f.grouping_indicator = f.grouping_position = 0;
    f.sorting_indicator = f.sorting_position = 0;
    f.total_indicator = 0;
  }
}

void ClearConditions() {
  quorvel::Guard g("modWizReport.ClearConditions");
  WizardTables& t = Tables();
  for (ConditionList& list : t.conditions) Unmark(list);
  for (ReportFieldState& f : t.fields) f.filter_indicator = f.condition_list_index = 0;
}

void GetFieldsFromFile(int32_t reportId) {
  quorvel::Guard g("modWizReport.GetFieldsFromFile");
  if (reportId < 1) return;
  WizardTables& t = Tables();
  t.columnCaption.clear();
  t.valueCaption.clear();
  platform::ado::ConnectionPtr cn;
  if (!g([&] { cn = wizsql::OpenReports(); })) return;
  g([&] {
    wizsql::ForEachRow(cn, wizsql::SelectReportFields(reportId), [&](const platform::ado::FieldsPtr& f) {
      std::string name;
      if (!g([&] { name = wizsql::Column(f, "field_name").CStr(); })) return;
      for (int i = 0; i < kOfferedFields; ++i)
        if (t.fields[i].field_name == name) ReadStoredField(f, t.fields[i], g);
    });
  });
  g([&] { cn->Close(); });
}

void GetConditionsFromFile(int32_t reportId, int16_t sourceCode, int16_t billableIndicator) {
  quorvel::Guard g("modWizReport.GetConditionsFromFile");
  if (reportId <= 0) return;
  const bool mixed = GroupOf(sourceCode) == SourceGroup::Mixed;
  g([&] {
    ConditionList& billable = ConditionRow(mixed ? 2 : 3);
    if (billableIndicator == 1 || billableIndicator == 2) {
      billable.field_marked = true;
      billable.entries[billableIndicator - 1].marked = true;
    }
  });
  platform::ado::ConnectionPtr cn;
  if (!g([&] { cn = wizsql::OpenReports(); })) return;
  g([&] {
    wizsql::ForEachRow(cn, wizsql::SelectReportFields(reportId), [&](const platform::ado::FieldsPtr& f) {
      g([&] {
        const int16_t filter = wizsql::Column(f, "field_filter_indicator").CInt();
        if (filter <= 0) return;
        const int listIndex = ListOfConditionField(wizsql::Column(f, "field_name").CStr());
        if (listIndex < 0) return;
        ConditionList& list = ConditionRow(listIndex);
        list.field_marked = true;
        if (filter == 1) list.entries[0].marked = true;
        else if (filter == 2) list.entries[1].marked = true;
        else if (filter == 3) MarkStoredValues(cn, list, wizsql::Column(f, "field_id").CLng());
      });
    });
  });
  g([&] { cn->Close(); });
}

void GetFields(int16_t sourceCode) {
  quorvel::Guard g("modWizReport.GetFields");
  WizardTables& t = Tables();
  for (int i = 0; i < kOfferedFields; ++i) {
    ReportFieldState& f = t.fields[i];
    f.available = ((sourceCode & 15) & ~f.source_mask) == 0 ? 1 : 0;
  }
  // A list that changes its condition field (the activities becoming the expense types or the
  // billable list) keeps none of the marks made for the other field.
  auto name = [&](int index, const char* text) {
    ConditionList& list = t.conditions[static_cast<size_t>(index)];
    if (list.name == text) return;
    Unmark(list);
    list.name = text;
  };
  name(0, "Project");
  switch (GroupOf(sourceCode)) {
    case SourceGroup::Time:
      name(1, "Employee"), name(2, "Activity"), name(3, "Billable");
      t.conditionListCount = 4;
      break;
    case SourceGroup::Expense:
      name(1, "Employee"), name(2, "Expense Type"), name(3, "Billable");
      t.conditionListCount = 4;
      break;
    case SourceGroup::Mixed:
      name(1, "Employee"), name(2, "Billable");
      t.conditionListCount = 3;
      break;
    case SourceGroup::None:
      t.conditionListCount = 1;
      break;
  }
}

}  // namespace modWizReport
