// The Options dialog: the defaults that new time entries and expenses receive, the folder
// locations of the data folders and two database tools. Each dialog object makes its own window
// from the layout "frmOptions" and reads every setting afresh when the window loads; Apply
// writes them all back. Made and shown modally by modOptions::ShowOptions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Guard.h"
#include "platform/Events.h"
#include "platform/Ui.h"

class frmOptions {
 public:
  frmOptions();
  frmOptions(const frmOptions&) = delete;
  frmOptions& operator=(const frmOptions&) = delete;

  std::shared_ptr<platform::ui::Form> Form() const { return form_; }
  void Show(int16_t modal);

  // Writes every setting of the dialog: the five defaults, billable, duration, folder paths.
  void Apply();
  // The folder list's Modify: a picked folder of the fitting type becomes the selected row's location.
  void ModifyFolder();

  // ---- Event handlers ----
  void Form_Load();
  void tabOptions_Click();
  void cmbOk_Click();
  void cmbApply_Click();
  void cmbCancel_Click();
  void chkBillable_Click();
  void cboDuration_LostFocus();
  void cmdClear_Click();
  void cmdDemo_Click();
  // Folder locations.
  void cmbAdd_Click();
  void cmbModify_Click();
  void cmbDelete_Click();
  void lvwFolders_ItemClick(const std::shared_ptr<platform::ui::ListItem>& row);
  void lvwFolders_DblClick();

 private:
  template <class T>
  std::shared_ptr<T> Ctl(const char* name) const {
    return form_->ControlAs<T>(name);
  }
  std::shared_ptr<platform::ui::ComboBox> Box(const char* name) const;
  // Enables Apply (what every change of a box or of the check box does).
  void EnableApply();
  void ShowPanel(const char* panel);
  void ConnectEvents();

  // Folder locations (frmOptionsFolders.cpp).
  void LoadFolders();
  void SaveFolders();
  void SetFolderButtons(bool add, bool remove);
  void RenumberFolderRows();
  bool InAnotherRow(quorvel::Guard& g, const std::shared_ptr<platform::ui::ListItem>& selected, const std::string& path);
  std::shared_ptr<platform::ui::ListView> Folders() const;

  std::shared_ptr<platform::ui::Form> form_;
  std::vector<platform::Connection> events_;
};
