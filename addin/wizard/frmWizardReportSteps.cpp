// The wizard's steps: entering a step forward stores the step just left into the wizard
// tables and fills the new step's controls from them; going back stores and fills nothing.
#include <functional>
#include <string>
#include <vector>

#include "addin/wizard/frmWizardReport.h"
#include "addin/wizard/modWizReport.h"
#include "common/Guard.h"

namespace {

namespace ui = platform::ui;
using modWizReport::ReportFieldState;
using modWizReport::SourceGroup;
using modWizReport::Tables;

constexpr const char* kProcedure = "frmWizardReport.ProcessStep";
constexpr const char* kNone = "(None)";

using RowTest = std::function<bool(const ReportFieldState&)>;

// Adds the caption of every offered row that passes the test, in catalogue order.
void AddCaptions(ui::ListControl& list, const RowTest& test) {
  for (int i = 0; i < modWizReport::kOfferedFields; ++i)
    if (test(Tables().fields[i])) list.AddItem(Tables().fields[i].field_caption);
}

// Adds the captions of rows that pass the test in the order of a 1-based place (position or
// grouping level), ending at the first place that no row has.
void AddInPlaceOrder(ui::ListControl& list, const RowTest& test, int16_t ReportFieldState::*place) {
  for (int16_t p = 1;; ++p) {
    bool any = false;
    for (int i = 0; i < modWizReport::kOfferedFields; ++i) {
      const ReportFieldState& f = Tables().fields[i];
      if (test(f) && f.*place == p) {
        list.AddItem(f.field_caption);
        any = true;
      }
    }
    if (!any) return;
  }
}

// Calls the action on every offered row whose caption is the text (exact, case matters).
void ForCaption(const std::string& caption, const std::function<void(ReportFieldState&)>& action) {
  for (int i = 0; i < modWizReport::kOfferedFields; ++i)
    if (Tables().fields[i].field_caption == caption) action(Tables().fields[i]);
}

void SelectFirst(ui::ListControl& list) {
  if (list.ListCount() > 0) list.SetListIndex(0);
}

std::string SelectableName(int16_t code) {
  switch (code) {
    case 0: return "Project";
    case 1: return "Activity";
    case 2: return "Employee";
    case 3: return "Expense Type";
    case 12: return "Client";
    default: return kNone;
  }
}

std::vector<std::string> SelectableItems(SourceGroup group) {
  switch (group) {
    case SourceGroup::Time: return {kNone, "Activity", "Client", "Employee", "Project"};
    case SourceGroup::Expense: return {kNone, "Client", "Employee", "Expense Type", "Project"};
    case SourceGroup::Mixed: return {kNone, "Client", "Employee", "Project"};
    case SourceGroup::None: break;
  }
  return {kNone};
}

std::string Numbered(const char* name, int16_t n) { return name + std::to_string(n); }

}  // namespace

bool frmWizardReport::ProcessStep(int16_t step, const std::string& direction) {
  SetNavigation(step);
  if (direction != "F") return true;
  switch (step) {
    case 1: EnterSources(); break;
    case 2: StoreSources(); EnterFields(); break;
    case 3: EnterCross(); break;
    case 4: StoreFields(); EnterGrouping(); break;
    case 5: StoreGrouping(); EnterSorting(); break;
    case 6: StoreSorting(); EnterTotals(); break;
    case 7: StoreTotals(); EnterSelectable(); EnterConditions(); break;
    case 8: StoreConditions(); StoreSelectable(); break;
    default: break;
  }
  return true;
}

void frmWizardReport::EnterSources() {
  quorvel::Guard g(kProcedure);
  auto& t = Tables();
  g([&] { t.currentReport = static_cast<int16_t>(Ctl<ui::ListBox>("lstReports")->ListIndex()); });
  g([&] { Ctl<ui::TextBox>("tboxNameReport")->SetText(modWizReport::CurrentReport().report_name); });
  g([&] { Ctl<ui::TextBox>("tboxTemplateReport")->SetText(modWizReport::CurrentReport().template_name); });
  settingSources_ = true;
  g([&] {
    const int16_t sources = modWizReport::CurrentReport().source_code;
    auto box = [&](int16_t i, bool on) { Ctl<ui::CheckBox>("chkEstimate", i)->SetValue(on ? ui::vbChecked : ui::vbUnchecked); };
    box(0, sources & 4);
    box(1, sources & 2);
    box(2, sources & 1);
    box(3, sources >= 8);
  });
  settingSources_ = false;
  g([&] {
    if (modWizReport::CurrentReport().type_code == 0) Ctl<ui::OptionButton>("rbtnPlain")->SetValue(true);
    else Ctl<ui::OptionButton>("rbtnCross")->SetValue(true);
  });
  if (t.reloadFields) {
    g([] { modWizReport::ClearlistFields(); });
    g([] { modWizReport::ClearConditions(); });
    g([] { modWizReport::GetFieldsFromFile(modWizReport::CurrentReport().report_id); });
    t.reloadFields = false;
  }
}

void frmWizardReport::StoreSources() {
  quorvel::Guard g(kProcedure);
  g([&] { modWizReport::CurrentReport().report_name = Ctl<ui::TextBox>("tboxNameReport")->Text(); });
  g([&] { modWizReport::CurrentReport().template_name = Ctl<ui::TextBox>("tboxTemplateReport")->Text(); });
  g([&] {
    auto on = [&](int16_t i) { return Ctl<ui::CheckBox>("chkEstimate", i)->Value() == ui::vbChecked ? 1 : 0; };
    modWizReport::CurrentReport().source_code = static_cast<int16_t>(4 * on(0) + 2 * on(1) + 1 * on(2) + 8 * on(3));
  });
  g([&] {
    const bool plain = Ctl<ui::OptionButton>("rbtnPlain")->Value();
    modWizReport::CurrentReport().type_code = plain ? 0 : 1;
    Ctl<ui::Label>("lbFieldsTitle")->SetCaption(plain ? "Which fields do you want on your report?"
                                                      : "Which field's values do you want as row headings?");
  });
  g([&] { Form()->SetMousePointer(ui::vbHourglass); });
  g([] {
    const auto& r = modWizReport::CurrentReport();
    modWizReport::GetFields(r.source_code);
    modWizReport::GetConditions(r.source_code);
    modWizReport::GetConditionsFromFile(r.report_id, r.source_code, r.billable_indicator);
  });
  g([&] { Form()->SetMousePointer(ui::vbDefault); });
}

void frmWizardReport::EnterFields() {
  quorvel::Guard g(kProcedure);
  g([&] { Ctl<ui::ListBox>("lboxAllFields")->Clear(); });
  g([&] { Ctl<ui::ListBox>("lboxSelectedFields")->Clear(); });
  g([&] { AddCaptions(*Ctl<ui::ListBox>("lboxAllFields"), [](auto& f) { return f.available == 1 && f.selected == 0; }); });
  g([&] {
    AddInPlaceOrder(*Ctl<ui::ListBox>("lboxSelectedFields"),
                    [](auto& f) { return f.available == 1 && f.selected == 1; }, &ReportFieldState::position);
  });
  g([&] { SelectFirst(*Ctl<ui::ListBox>("lboxAllFields")); });
  g([&] { SelectFirst(*Ctl<ui::ListBox>("lboxSelectedFields")); });
}

void frmWizardReport::EnterCross() {
  quorvel::Guard g(kProcedure);
  auto values = Ctl<ui::ComboBox>("cboxCrossField");
  auto columns = Ctl<ui::ComboBox>("cboxColumnField");
  g([&] {
    values->Clear();
    switch (modWizReport::GroupOf(modWizReport::CurrentReport().source_code)) {
      case SourceGroup::Time: values->AddItem("Duration"), values->AddItem("Amount"); break;
      case SourceGroup::Expense: values->AddItem("Quantity"), values->AddItem("Amount"); break;
      case SourceGroup::Mixed: values->AddItem("Amount"); break;
      case SourceGroup::None: break;
    }
  });
  g([&] { columns->Clear(); });
  g([&] { AddCaptions(*columns, [](auto& f) { return f.available == 1; }); });
  g([&] { values->SetText(Tables().valueCaption); });
  g([&] { columns->SetText(Tables().columnCaption); });
  g([&] { Ctl<ui::Frame>("frameWizard", 3)->Refresh(); });
}

void frmWizardReport::StoreFields() {
  quorvel::Guard g(kProcedure);
  auto& t = Tables();
  for (int i = 0; i < modWizReport::kOfferedFields; ++i)
    if (t.fields[i].available == 1) t.fields[i].selected = 0, t.fields[i].position = 0;
  g([&] {
    auto chosen = Ctl<ui::ListBox>("lboxSelectedFields");
    for (int32_t j = 0; j < chosen->ListCount(); ++j)
      ForCaption(chosen->List(j), [&](ReportFieldState& f) {
        if (f.available == 1) f.selected = 1, f.position = static_cast<int16_t>(j + 1);
      });
  });
  g([&] { t.valueCaption = Ctl<ui::ComboBox>("cboxCrossField")->Text(); });
  g([&] { t.columnCaption = Ctl<ui::ComboBox>("cboxColumnField")->Text(); });
  for (int i = 0; i < modWizReport::kOfferedFields; ++i) {
    ReportFieldState& f = t.fields[i];
    f.location = f.field_caption == t.valueCaption ? 2 : f.field_caption == t.columnCaption ? 1 : 0;
  }
}

void frmWizardReport::EnterGrouping() {
  quorvel::Guard g(kProcedure);
  auto available = Ctl<ui::ListBox>("lboxAllGroupingFields");
  auto grouping = Ctl<ui::ListBox>("lboxGroupingFields");
  g([&] { available->Clear(); });
  g([&] { grouping->Clear(); });
  g([&] { AddCaptions(*available, [](auto& f) { return f.selected == 1 && f.grouping_indicator == 0; }); });
  g([&] {
    AddInPlaceOrder(*grouping, [](auto& f) { return f.selected == 1 && f.grouping_indicator == 1; },
                    &ReportFieldState::grouping_position);
    AddCaptions(*grouping, [](auto& f) { return f.selected == 1 && f.grouping_indicator == 2 && f.grouping_position == 0; });
  });
  g([&] { SelectFirst(*available); });
  g([&] { SelectFirst(*grouping); });
}

void frmWizardReport::StoreGrouping() {
  quorvel::Guard g(kProcedure);
  auto& t = Tables();
  for (int i = 0; i < modWizReport::kOfferedFields; ++i) t.fields[i].grouping_indicator = t.fields[i].grouping_position = 0;
  int16_t level = 0;
  g([&] {
    auto grouping = Ctl<ui::ListBox>("lboxGroupingFields");
    for (int32_t j = 0; j < grouping->ListCount(); ++j)
      ForCaption(grouping->List(j), [&](ReportFieldState& f) {
        if (f.selected != 1) return;
        if (f.field_caption == "Amount" || f.field_caption == "Duration") {
          f.grouping_indicator = 2, f.grouping_position = 0;
        } else {
          f.grouping_indicator = 1, f.grouping_position = ++level;
        }
      });
  });
}

void frmWizardReport::EnterSorting() {
  quorvel::Guard g(kProcedure);
  auto& t = Tables();
  std::string ascending, descending;
  g([&] { ascending = Ctl<ui::CommandButton>("btnSortPic")->Picture(); });
  g([&] { descending = Ctl<ui::CommandButton>("btnSortPic")->DownPicture(); });
  for (int16_t n = 1; n <= 4; ++n) {
    g([&] {
      auto combo = Ctl<ui::ComboBox>(Numbered("cboxSorting", n));
      combo->Clear();
      combo->AddItem(kNone);
    });
    t.sortAscending[n] = true;
    g([&] { Ctl<ui::CommandButton>(Numbered("btnSorting", n))->SetPicture(ascending); });
  }
  // Jet orders a crosstab only by its grouped row fields and its column field: a cross report
  // is offered those, and shows only the stored keys among them, in their order.
  bool cross = false;
  g([&] { cross = IsCross(); });
  const RowTest sortable = cross ? RowTest([](const ReportFieldState& f) {
    return f.available == 1 && ((f.selected == 1 && f.location == 0 && f.grouping_indicator != 2) || f.location == 1);
  })
                                 : RowTest([](const ReportFieldState& f) { return f.available == 1; });
  for (int16_t n = 1; n <= 4; ++n) g([&] { AddCaptions(*Ctl<ui::ComboBox>(Numbered("cboxSorting", n)), sortable); });
  std::vector<const ReportFieldState*> keys;
  for (int16_t position = 0; position <= 3; ++position)
    for (int i = 0; i < modWizReport::kOfferedFields; ++i) {
      const ReportFieldState& f = t.fields[i];
      if (sortable(f) && f.sorting_indicator > 0 && f.sorting_position == position) keys.push_back(&f);
    }
  for (size_t k = 0; k < keys.size(); ++k) {
    const ReportFieldState& f = *keys[k];
    const int16_t n = static_cast<int16_t>(cross ? k + 1 : f.sorting_position + 1);
    if (n > 4) break;
    g([&] { Ctl<ui::ComboBox>(Numbered("cboxSorting", n))->SetText(f.field_caption); });
    if (n < 4) {
      g([&] { Ctl<ui::ComboBox>(Numbered("cboxSorting", n + 1))->SetEnabled(true); });
      g([&] { Ctl<ui::CommandButton>(Numbered("btnSorting", n + 1))->SetEnabled(true); });
    }
    if (f.sorting_indicator == 1) {
      g([&] { Ctl<ui::CommandButton>(Numbered("btnSorting", n))->SetPicture(ascending); });
      t.sortAscending[n] = true;
    } else if (f.sorting_indicator == 2) {
      g([&] { Ctl<ui::CommandButton>(Numbered("btnSorting", n))->SetPicture(descending); });
      t.sortAscending[n] = false;
    }
  }
  g([&] { Ctl<ui::Frame>("frameWizard", 5)->Refresh(); });
}

void frmWizardReport::StoreSorting() {
  quorvel::Guard g(kProcedure);
  auto& t = Tables();
  for (int i = 0; i < modWizReport::kOfferedFields; ++i) t.fields[i].sorting_position = t.fields[i].sorting_indicator = 0;
  for (int16_t n = 1; n <= 4; ++n)
    g([&] {
      const std::string text = Ctl<ui::ComboBox>(Numbered("cboxSorting", n))->Text();
      if (text.empty() || text == kNone) return;
      ForCaption(text, [&](ReportFieldState& f) {
        f.sorting_position = static_cast<int16_t>(n - 1);
        f.sorting_indicator = t.sortAscending[n] ? 1 : 2;
      });
    });
}

void frmWizardReport::EnterTotals() {
  bool cross = false;
  quorvel::Guard g(kProcedure);
  g([&] { cross = IsCross(); });
  if (cross) EnterCrossSums();
  else EnterPlainTotals();
}

void frmWizardReport::EnterPlainTotals() {
  quorvel::Guard g(kProcedure);
  g([&] {
    if (modWizReport::CurrentReport().report_summary) Ctl<ui::OptionButton>("optSummary")->SetValue(true);
    else Ctl<ui::OptionButton>("optDetail")->SetValue(true);
  });
  for (int16_t n = 1; n <= 3; ++n)
    g([&] {
      auto combo = Ctl<ui::ComboBox>(Numbered("cboxTotals", n));
      combo->Clear();
      combo->AddItem(kNone);
      AddCaptions(*combo, [](auto& f) { return f.selected == 1; });
    });
  int16_t k = 0;
  for (int i = 0; i < modWizReport::kOfferedFields && k < 3; ++i) {
    const ReportFieldState& f = Tables().fields[i];
    if (f.available != 1 || f.total_indicator <= 0) continue;
    ++k;
    if (k <= 2) {
      g([&] { Ctl<ui::ComboBox>(Numbered("cboxTotals", k + 1))->SetEnabled(true); });
      g([&] { Ctl<ui::ComboBox>(Numbered("cboxTotalSign", k + 1))->SetEnabled(true); });
    }
    g([&] { Ctl<ui::ComboBox>(Numbered("cboxTotals", k))->SetText(f.field_caption); });
    g([&] { modWizReport::UpdateTotalSign(*Ctl<ui::ComboBox>(Numbered("cboxTotalSign", k)), f.field_caption); });
    g([&] { Ctl<ui::ComboBox>(Numbered("cboxTotalSign", k))->SetText(modWizReport::GetTotalSignName(f.total_indicator)); });
  }
  g([&] { Ctl<ui::Frame>("frameWizard", 6)->Refresh(); });
}

void frmWizardReport::EnterCrossSums() {
  quorvel::Guard g(kProcedure);
  for (int i = 0; i < modWizReport::kOfferedFields; ++i) {
    const ReportFieldState& f = Tables().fields[i];
    if (f.location != 2) continue;
    const bool rows = f.total_indicator == 2 || f.total_indicator == 3;
    const bool columns = f.total_indicator == 1 || f.total_indicator == 3;
    g([&] { Ctl<ui::CheckBox>("chkRowSums")->SetValue(rows ? ui::vbChecked : ui::vbUnchecked); });
    g([&] { Ctl<ui::CheckBox>("chkColumnSums")->SetValue(columns ? ui::vbChecked : ui::vbUnchecked); });
  }
  g([&] { Ctl<ui::Frame>("frameWizard", 9)->Refresh(); });
}

void frmWizardReport::StoreTotals() {
  quorvel::Guard g(kProcedure);
  auto& t = Tables();
  for (int i = 0; i < modWizReport::kOfferedFields; ++i) t.fields[i].total_indicator = 0;
  bool cross = false;
  g([&] { cross = IsCross(); });
  if (!cross) {
    g([&] { modWizReport::CurrentReport().report_summary = Ctl<ui::OptionButton>("optSummary")->Value(); });
    for (int16_t n = 1; n <= 3; ++n)
      g([&] {
        const std::string text = Ctl<ui::ComboBox>(Numbered("cboxTotals", n))->Text();
        if (text.empty()) return;
        const int16_t code = modWizReport::GetTotalSignId(Ctl<ui::ComboBox>(Numbered("cboxTotalSign", n))->Text());
        ForCaption(text, [&](ReportFieldState& f) { f.total_indicator = code; });
      });
    return;
  }
  g([&] {
    const bool rows = Ctl<ui::CheckBox>("chkRowSums")->Value() == ui::vbChecked;
    const bool columns = Ctl<ui::CheckBox>("chkColumnSums")->Value() == ui::vbChecked;
    const int16_t code = static_cast<int16_t>((columns ? 1 : 0) + (rows ? 2 : 0));
    for (int i = 0; i < modWizReport::kOfferedFields; ++i)
      if (t.fields[i].location == 2) t.fields[i].total_indicator = code;
  });
}

void frmWizardReport::EnterSelectable() {
  quorvel::Guard g(kProcedure);
  auto combo = Ctl<ui::ComboBox>("cboxSelectable");
  const SourceGroup group = modWizReport::GroupOf(modWizReport::CurrentReport().source_code);
  g([&] { combo->Clear(); });
  const auto items = SelectableItems(group);
  for (const auto& item : items) g([&] { combo->AddItem(item); });
  if (group == SourceGroup::None) return;
  g([&] {
    const std::string name = SelectableName(modWizReport::CurrentReport().selected_field_code);
    const bool offered = std::find(items.begin(), items.end(), name) != items.end();
    combo->SetText(offered ? name : kNone);
  });
}

void frmWizardReport::EnterConditions() {
  quorvel::Guard g(kProcedure);
  auto& t = Tables();
  auto fields = Ctl<ui::ListBox>("lboxConditionFields");
  ValueCheckInProgress = false;
  g([&] { fields->Clear(); });
  ConditionListsReady = false;
  CurrentConditionField = -1;
  for (int16_t i = 0; i < t.conditionListCount; ++i)
    g([&] {
      fields->AddItem(modWizReport::ConditionRow(i).name);
      fields->SetSelected(i, modWizReport::ConditionRow(i).field_marked);
    });
  g([&] { fields->SetListIndex(-1); });
  g([&] { Ctl<ui::ListBox>("lboxCondition")->SetListIndex(-1); });
  ConditionListsReady = true;
  g([&] { Ctl<ui::Frame>("frameWizard", 7)->Refresh(); });
}

void frmWizardReport::StoreConditions() {
  quorvel::Guard g(kProcedure);
  auto& t = Tables();
  if (CurrentConditionField >= 0)
    g([&] { UpdateConditions(static_cast<int16_t>(Ctl<ui::ListBox>("lboxConditionFields")->ListIndex())); });
  for (int16_t i = 0; i < t.conditionListCount; ++i) {
    modWizReport::ConditionList& list = t.conditions[i];
    bool anyValue = false;
    for (int e = 2; e < list.entry_count && e < modWizReport::kConditionEntries; ++e) anyValue |= list.entries[e].marked;
    if (list.entries[0].marked) list.filter_indicator = 1;
    else if (list.entries[1].marked) list.filter_indicator = 2;
    else if (anyValue) list.filter_indicator = 3;
  }
  auto take = [&](int row, int16_t listIndex) {
    ReportFieldState& f = t.fields[row];
    const modWizReport::ConditionList& list = t.conditions[listIndex];
    if (list.field_marked) f.filter_indicator = list.filter_indicator, f.condition_list_index = listIndex;
    else f.filter_indicator = 0;
  };
  const SourceGroup group = modWizReport::GroupOf(modWizReport::CurrentReport().source_code);
  take(modWizReport::kProjectRow, 0);
  take(modWizReport::kEmployeeRow, 1);
  if (group == SourceGroup::Time) take(modWizReport::kActivityRow, 2);
  if (group == SourceGroup::Expense) take(modWizReport::kExpenseTypeRow, 2);
  g([&] {
    const modWizReport::ConditionList& billable = t.conditions[group == SourceGroup::Mixed ? 2 : 3];
    auto& r = modWizReport::CurrentReport();
    r.billable_indicator = !billable.field_marked ? 0 : billable.entries[0].marked ? 1 : billable.entries[1].marked ? 2 : 0;
  });
}

void frmWizardReport::StoreSelectable() {
  quorvel::Guard g(kProcedure);
  g([&] {
    const std::string text = Ctl<ui::ComboBox>("cboxSelectable")->Text();
    auto& r = modWizReport::CurrentReport();
    if (text.empty() || text == kNone) r.selected_field_code = -1;
    else if (text == "Project") r.selected_field_code = 0;
    else if (text == "Activity") r.selected_field_code = 1;
    else if (text == "Employee") r.selected_field_code = 2;
    else if (text == "Expense Type") r.selected_field_code = 3;
    else if (text == "Client") r.selected_field_code = 12;
  });
}
