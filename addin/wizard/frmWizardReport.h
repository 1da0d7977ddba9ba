// The report wizard's window: a modal dialog of nine steps over the report definitions,
// opened by the report dialog. Step 0 lists the stored reports with buttons that reorder,
// rename and delete them at once; steps 1 to 7 edit the chosen definition (name, template,
// sources, type; fields; cross fields; grouping; sorting; totals; conditions); Finish on step 8
// saves it. Its tables live in modWizReport while the window is loaded.
//
// Parts: frmWizardReport.cpp (window, navigation, help), frmWizardReportSteps.cpp (what each
// step fills and stores), frmWizardReportList.cpp (the report list and its buttons),
// frmWizardReportFields.cpp (field, grouping, sorting, totals and source controls),
// frmWizardReportConditions.cpp (the two condition lists), frmWizardReportTemplate.cpp
// (the template picker).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/Ui.h"

class frmWizardReport {
 public:
  // The library's one wizard (made on first use, never destroyed).
  static frmWizardReport& Instance();

  // The window (made on first use; not loaded until touched).
  std::shared_ptr<platform::ui::Form> Form();
  // Shows the wizard modally over its owner, the report dialog; returns once it has closed.
  void Show(const std::shared_ptr<platform::ui::Form>& owner);
  // Unloads the wizard and gives the focus to the owner's report list (`cboReport`).
  void CloseToReportDialog();

  // A control by name, or a control array's member.
  template <class T>
  std::shared_ptr<T> Ctl(const std::string& name) {
    return Form()->ControlAs<T>(name);
  }
  template <class T>
  std::shared_ptr<T> Ctl(const std::string& name, int16_t index) {
    return Form()->ControlAs<T>(name, index);
  }

  // Fills the report list and the report table from the database and selects "New report".
  void UpdateWizListReports();
  // Stores the condition field being shown and shows field f's values.
  void UpdateConditions(int16_t f);

  // The step shown, 0 to 8.
  int16_t CurrentStep = 0;
  // The condition field whose values lboxCondition shows; -1 for none.
  int16_t CurrentConditionField = -1;
  // False while the step fills the condition field list: its handlers then do nothing.
  bool ConditionListsReady = false;
  // True while the value list has the focus or adjusts a field's box.
  bool ValueCheckInProgress = false;

 private:
  frmWizardReport() = default;
  void Connect();
  template <class Handler>
  void On(platform::Event<>& event, Handler handler);

  // ---- Window and navigation ----
  void Form_Load();
  void Form_Activate();
  void cmdHelp_Click();
  void cmdNav_Click(int16_t index);
  bool NextStep();
  bool PrevStep();
  void ShowStep();
  bool IsCross();

  // ---- Steps ----
  bool ProcessStep(int16_t step, const std::string& direction);
  void SetNavigation(int16_t step);
  void EnterSources();
  void StoreSources();
  void EnterFields();
  void EnterCross();
  void StoreFields();
  void EnterGrouping();
  void StoreGrouping();
  void EnterSorting();
  void StoreSorting();
  void EnterTotals();
  void EnterPlainTotals();
  void EnterCrossSums();
  void StoreTotals();
  void EnterConditions();
  void EnterSelectable();
  void StoreConditions();
  void StoreSelectable();

  // ---- Report list ----
  void lstReports_Click();
  void cmbDelete_Click();
  void cmbMoveUp_Click();
  void cmbMoveDown_Click();
  void cmbRename_Click();
  void ListAgain(int32_t p);
  void SwapReports(int32_t p, int32_t q);
  void AddNewReportRow();

  // ---- Field, grouping, sorting, totals and source controls ----
  void MoveOne(const std::string& from, const std::string& to);
  void MoveAll(const std::string& from, const std::string& to);
  void RemoveFieldAndRebuild();
  void ResetFields();
  void ResetGrouping();
  void btnSorting_Click(int16_t row);
  void cboxSorting_Click(int16_t row);
  void cboxTotals_Click(int16_t row);
  void chkEstimate_Click();

  // ---- Condition lists ----
  void lboxCondition_ItemCheck(int16_t item);
  void lboxConditionFields_ItemCheck(int16_t item);
  void lboxConditionFields_Click();
  void StoreConditionField(int16_t c);

  // ---- Template picker ----
  void btbSelectTemplate_Click();

  std::shared_ptr<platform::ui::Form> form_;
  std::weak_ptr<platform::ui::Form> owner_;
  std::vector<platform::Connection> connections_;
  // While the step sets the source boxes from a definition, the source guard stays still.
  bool settingSources_ = false;
};
