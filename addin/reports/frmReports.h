// The report dialog: a period, one of the stored report definitions and, where the definition
// offers one, a selection (a project, activity, employee, expense type or client). OK hands
// them to the plain or the cross report writer; the picture button opens the report wizard.
// One default instance, shown modally by modReports::MenuReports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/Ui.h"

class frmReports {
 public:
  static frmReports& Instance();

  // The window (made on first use; loaded when touched).
  std::shared_ptr<platform::ui::Form> Form();
  // Shows the dialog modally; returns when it has closed.
  void ShowModal();
  // The dialog's mouse pointer, when the dialog is loaded (a report run shows the hourglass).
  void SetPointer(int16_t pointer);

  // Fills the report list from the definitions and chooses the first.
  void UpdateListReports();
  // Fills the selection list for a selection code ("All" and the names).
  void LoadSelectField(int32_t code);

  // The selection code whose names the selection list holds; -1 when none.
  int32_t LoadedFieldCode = -1;

 private:
  frmReports() = default;
  void Form_Load();
  void Form_Activate();
  void cboReport_Click();
  void cmdOk_Click();
  void cmdCancel_Click();
  void cmbWizard_Click();
  void LoadClients();
  void LoadFolderNames(int32_t kind);
  void RunChosenReport();

  std::shared_ptr<platform::ui::ComboBox> cboReport();
  std::shared_ptr<platform::ui::ComboBox> cboSelectable();

  std::shared_ptr<platform::ui::Form> form_;
  std::vector<platform::Connection> sinks_;
};
