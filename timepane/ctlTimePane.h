// The time pane: the control that Office creates in a custom task pane beside every time-entry
// window, with the project, activity, employee and rate lists, the billable box and the amount
// field. It knows nothing of time entries: the item window writes the stored ids into it,
// reads the chosen names back and handles its four requests for a new reference item.
#pragma once

#include <memory>
#include <string>

#include "platform/Ui.h"
#include "timepane/_ctlTimePane.h"

namespace Panoril {

class ctlTimePane final : public _ctlTimePane,
                          public platform::ui::ActiveXControl,
                          public std::enable_shared_from_this<ctlTimePane> {
 public:
  // Creates the control with its children (UserControl_Initialize).
  static std::shared_ptr<ctlTimePane> Create();
  ctlTimePane() = default;
  // UserControl_Terminate.
  ~ctlTimePane() override;
  ctlTimePane(const ctlTimePane&) = delete;
  ctlTimePane& operator=(const ctlTimePane&) = delete;

  // _ctlTimePane
  std::string ProjectID() override;
  void SetProjectID(const std::string& value) override;
  std::string ActivityID() override;
  void SetActivityID(const std::string& value) override;
  std::string EmployeeID() override;
  void SetEmployeeID(const std::string& value) override;
  std::string RateID() override;
  void SetRateID(const std::string& value) override;
  double Amount() override;
  void SetAmount(double value) override;
  bool Billable() override;
  void SetBillable(bool value) override;
  bool IsNewProject() override;
  void SetIsNewProject(bool) override {}
  bool IsNewActivity() override;
  void SetIsNewActivity(bool) override {}
  bool IsNewEmployee() override;
  void SetIsNewEmployee(bool) override {}
  bool IsNewRate() override;
  void SetIsNewRate(bool) override {}

  // platform::ui::ActiveXControl
  std::shared_ptr<platform::ui::UserControl> HostedSurface() override { return userControl_; }

 private:
  struct List;  // one of the four lists with its kind, option and event
  static const List kLists[4];
  void UserControl_Initialize();
  void UserControl_Terminate() noexcept;
  void Bind();
  const List& ListOf(int32_t kind) const;
  std::string ReadText(const List& list, const std::string& procedure);
  void WriteId(const List& list, const std::string& procedure, const std::string& value);
  bool ReadIsNew(const List& list, const std::string& procedure);
  bool StandsOnAddRow(const List& list);
  void cboList_Click(const List& list);
  void cboRate_Click();

  std::shared_ptr<platform::ui::UserControl> userControl_;
  std::shared_ptr<platform::ui::ComboBox> cboProject_, cboActivity_, cboEmployee_, cboRate_;
  std::shared_ptr<platform::ui::CheckBox> chkBillable_;
  std::shared_ptr<platform::ui::TextBox> txtAmount_;
  std::shared_ptr<platform::ui::Label> lblAmount_;
  platform::Connection projectClick_, activityClick_, employeeClick_, rateClick_;
};

}  // namespace Panoril
