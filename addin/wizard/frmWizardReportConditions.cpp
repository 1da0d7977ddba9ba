// Step 7's two check-box lists: the condition fields, and the values of the current field.
// The checks stay consistent (a field's box shows whether any of its values is checked;
// "Active", "Inactive" and single values exclude one another), and a field's checks are
// stored into its condition list when another field becomes current.
#include "addin/wizard/frmWizardReport.h"
#include "addin/wizard/modWizReport.h"
#include "common/Guard.h"

namespace {
namespace ui = platform::ui;
}  // namespace

void frmWizardReport::lboxCondition_ItemCheck(int16_t item) {
  quorvel::Guard g("frmWizardReport_lboxCondition_ItemCheck");
  auto values = Ctl<ui::ListBox>("lboxCondition");
  auto fields = Ctl<ui::ListBox>("lboxConditionFields");
  ValueCheckInProgress = true;
  // The current field's box follows its values. The current field is the chosen row on every
  // path; it is taken from CurrentConditionField, which is right also while a field switch
  // is raised by a check of another field's box before that row is chosen.
  g([&] {
    if (CurrentConditionField < 0) return;
    fields->SetSelected(CurrentConditionField, false);
    if (values->SelCount() > 0) fields->SetSelected(CurrentConditionField, true);
  });
  ValueCheckInProgress = false;
  bool checked = false;
  g([&] { checked = values->Selected(item); });
  if (!checked) return;
  g([&] {
    const int32_t last = values->ListCount() - 1;
    for (int32_t i = 0; i <= last; ++i) {
      const bool clear = item == 0 ? i != 0 : item == 1 ? i != 1 : i < 2;
      if (clear) g([&] { values->SetSelected(i, false); });
    }
  });
}

void frmWizardReport::lboxConditionFields_ItemCheck(int16_t item) {
  quorvel::Guard g("frmWizardReport.lboxConditionFields_ItemCheck");
  if (item == CurrentConditionField || item < 0 || !ConditionListsReady || ValueCheckInProgress) return;
  g([&] { UpdateConditions(item); });
}

void frmWizardReport::lboxConditionFields_Click() {
  quorvel::Guard g("frmWizardReport.lboxConditionFields_Click");
  int32_t chosen = -1;
  g([&] { chosen = Ctl<ui::ListBox>("lboxConditionFields")->ListIndex(); });
  if (chosen < 0 || !ConditionListsReady || ValueCheckInProgress) return;
  g([&] { UpdateConditions(static_cast<int16_t>(chosen)); });
}

void frmWizardReport::UpdateConditions(int16_t f) {
  quorvel::Guard g("frmWizardReport.UpdateConditions");
  if (!ConditionListsReady) return;
  if (CurrentConditionField >= 0) StoreConditionField(CurrentConditionField);
  auto values = Ctl<ui::ListBox>("lboxCondition");
  CurrentConditionField = f;
  g([&] { values->Clear(); });
  g([&] {
    modWizReport::ConditionList& list = modWizReport::ConditionRow(f);
    for (int32_t i = 0; i < list.entry_count && i < modWizReport::kConditionEntries; ++i) {
      values->AddItem(list.entries[i].text);
      values->SetSelected(i, list.entries[i].marked);
    }
  });
}

// Stores the checks of condition field c: its box, and its values' checks ("Active" when the
// box is on without a checked value; nothing when the box is off).
void frmWizardReport::StoreConditionField(int16_t c) {
  quorvel::Guard g("frmWizardReport.UpdateConditions");
  g([&] {
    modWizReport::ConditionList& list = modWizReport::ConditionRow(c);
    list.field_marked = Ctl<ui::ListBox>("lboxConditionFields")->Selected(c);
    auto values = Ctl<ui::ListBox>("lboxCondition");
    bool any = false;
    for (int32_t i = 0; i < modWizReport::kConditionEntries; ++i) {
      list.entries[i].marked = list.field_marked && i < list.entry_count && i < values->ListCount() && values->Selected(i);
      any |= list.entries[i].marked;
    }
    if (list.field_marked && !any) list.entries[0].marked = true;
  });
}
