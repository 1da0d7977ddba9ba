// The field, grouping, sorting, totals and source controls: moving captions between two
// lists, the sort-direction buttons, the chains of sorting and totals rows, and the guard that
// keeps one source checked. They change only the controls and the sort directions.
#include <string>

#include "addin/wizard/frmWizardReport.h"
#include "addin/wizard/modWizReport.h"
#include "common/Guard.h"

namespace {

namespace ui = platform::ui;
using modWizReport::Tables;

constexpr const char* kNone = "(None)";

std::string Numbered(const char* name, int16_t n) { return name + std::to_string(n); }

// Inserts a caption below the target's chosen row (at the top when none) and chooses it.
void InsertBelowChoice(ui::ListBox& target, const std::string& caption) {
  const int32_t at = target.ListIndex() + 1;
  target.AddItem(caption, at);
  target.SetListIndex(at);
}

bool Listed(ui::ListBox& list, const std::string& caption) {
  for (int32_t i = 0; i < list.ListCount(); ++i)
    if (list.List(i) == caption) return true;
  return false;
}

// Empties both lists and offers every field that passes the test, the first one chosen.
template <class Test>
void ResetLists(ui::ListBox& available, ui::ListBox& chosen, Test test) {
  available.Clear();
  chosen.Clear();
  for (int i = 0; i < modWizReport::kOfferedFields; ++i)
    if (test(Tables().fields[i])) available.AddItem(Tables().fields[i].field_caption);
  if (available.ListCount() > 0) available.SetListIndex(0);
}

// Quiet guard for the handlers that ignore their errors.
quorvel::Guard Quiet(const char* procedure) { return quorvel::Guard(procedure, nullptr); }

}  // namespace

void frmWizardReport::MoveOne(const std::string& from, const std::string& to) {
  auto source = Ctl<ui::ListBox>(from);
  auto target = Ctl<ui::ListBox>(to);
  const int32_t s = source->ListIndex();
  if (source->ListCount() == 0 || s < 0) return;
  InsertBelowChoice(*target, source->List(s));
  source->RemoveItem(s);
  if (source->ListCount() == 0) return;
  source->SetListIndex(s < source->ListCount() ? s : source->ListCount() - 1);
}

void frmWizardReport::MoveAll(const std::string& from, const std::string& to) {
  auto source = Ctl<ui::ListBox>(from);
  auto target = Ctl<ui::ListBox>(to);
  while (source->ListCount() > 0) {
    InsertBelowChoice(*target, source->List(0));
    source->RemoveItem(0);
  }
}

void frmWizardReport::RemoveFieldAndRebuild() {
  auto chosen = Ctl<ui::ListBox>("lboxSelectedFields");
  auto available = Ctl<ui::ListBox>("lboxAllFields");
  const int32_t s = chosen->ListIndex();
  if (chosen->ListCount() == 0 || s < 0) return;
  const int32_t v = available->ListIndex();
  chosen->RemoveItem(s);
  if (chosen->ListCount() > 0) chosen->SetListIndex(s < chosen->ListCount() ? s : chosen->ListCount() - 1);
  available->Clear();
  for (int i = 0; i < modWizReport::kOfferedFields; ++i) {
    const auto& f = Tables().fields[i];
    if (f.available == 1 && !Listed(*chosen, f.field_caption)) available->AddItem(f.field_caption);
  }
  available->SetListIndex(v);
}

void frmWizardReport::ResetFields() {
  ResetLists(*Ctl<ui::ListBox>("lboxAllFields"), *Ctl<ui::ListBox>("lboxSelectedFields"),
             [](const modWizReport::ReportFieldState& f) { return f.available == 1; });
}

void frmWizardReport::ResetGrouping() {
  ResetLists(*Ctl<ui::ListBox>("lboxAllGroupingFields"), *Ctl<ui::ListBox>("lboxGroupingFields"),
             [](const modWizReport::ReportFieldState& f) { return f.selected == 1; });
}

void frmWizardReport::btnSorting_Click(int16_t row) {
  auto g = Quiet("frmWizardReport.btnSorting_Click");
  auto& ascending = Tables().sortAscending[static_cast<size_t>(row)];
  g([&] {
    auto pictures = Ctl<ui::CommandButton>("btnSortPic");
    auto button = Ctl<ui::CommandButton>(Numbered("btnSorting", row));
    button->SetPicture(ascending ? pictures->DownPicture() : pictures->Picture());
  });
  ascending = !ascending;
  g([&] { Ctl<ui::ComboBox>(Numbered("cboxSorting", row))->SetFocus(); });
}

void frmWizardReport::cboxSorting_Click(int16_t row) {
  auto g = Quiet("frmWizardReport.cboxSorting_Click");
  std::string text;
  g([&] { text = Ctl<ui::ComboBox>(Numbered("cboxSorting", row))->Text(); });
  if (!text.empty() && text != kNone) {
    g([&] { Ctl<ui::ComboBox>(Numbered("cboxSorting", row + 1))->SetEnabled(true); });
    g([&] { Ctl<ui::CommandButton>(Numbered("btnSorting", row + 1))->SetEnabled(true); });
    return;
  }
  for (int16_t n = static_cast<int16_t>(row + 1); n <= 4; ++n) {
    g([&] { Ctl<ui::ComboBox>(Numbered("cboxSorting", n))->SetText(""); });
    g([&] { Ctl<ui::ComboBox>(Numbered("cboxSorting", n))->SetEnabled(false); });
    g([&] { Ctl<ui::CommandButton>(Numbered("btnSorting", n))->SetEnabled(false); });
  }
}

void frmWizardReport::cboxTotals_Click(int16_t row) {
  auto g = Quiet("frmWizardReport.cboxTotals_Click");
  std::string text;
  g([&] { text = Ctl<ui::ComboBox>(Numbered("cboxTotals", row))->Text(); });
  if (text.empty() || text == kNone) {
    g([&] {
      auto sign = Ctl<ui::ComboBox>(Numbered("cboxTotalSign", row));
      sign->Clear();
      sign->SetText("");
    });
    for (int16_t n = static_cast<int16_t>(row + 1); n <= 3; ++n) {
      g([&] { Ctl<ui::ComboBox>(Numbered("cboxTotals", n))->SetText(""); });
      g([&] { Ctl<ui::ComboBox>(Numbered("cboxTotals", n))->SetEnabled(false); });
      g([&] {
        auto sign = Ctl<ui::ComboBox>(Numbered("cboxTotalSign", n));
        sign->SetText("");
        sign->SetEnabled(false);
        sign->Clear();
      });
    }
    return;
  }
  if (row <= 2) {
    g([&] { Ctl<ui::ComboBox>(Numbered("cboxTotals", row + 1))->SetEnabled(true); });
    g([&] { Ctl<ui::ComboBox>(Numbered("cboxTotalSign", row + 1))->SetEnabled(true); });
  }
  g([&] { modWizReport::UpdateTotalSign(*Ctl<ui::ComboBox>(Numbered("cboxTotalSign", row)), text); });
}

void frmWizardReport::chkEstimate_Click() {
  if (settingSources_) return;
  auto g = Quiet("frmWizardReport.chkEstimate_Click");
  g([&] {
    for (int16_t i = 0; i <= 3; ++i)
      if (Ctl<ui::CheckBox>("chkEstimate", i)->Value() == ui::vbChecked) return;
    Ctl<ui::CheckBox>("chkEstimate", 0)->SetValue(ui::vbChecked);
  });
}
