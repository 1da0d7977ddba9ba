// A fresh machine per test with the shipped report definition database in the user's report
// folder and ReportsConnection naming it; on demand a running Outlook with the Quorvel store.
// The wizard's window is driven as a user drives it (sim/ui script actions).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/wizard/frmWizardReport.h"
#include "platform/Ado.h"
#include "platform/Outlook.h"
#include "platform/Variant.h"
#include "tests/support/TestSandbox.h"

namespace wizardtest {

namespace ado = platform::ado;
namespace ol = platform::outlook;

inline constexpr const char* kReportsFolder = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports";

class WizardTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Outlook with the add-in's forms and the Quorvel store open; OutlookApp set.
  void StartOutlook();
  // A saved reference item in the folder of the kind (journal items; contacts for kind 2).
  void AddReferenceItem(int32_t kind, const std::string& name, const std::string& id,
                        const std::string& messageClass = {});

  // A connection to the user's reports.mdb.
  ado::ConnectionPtr Db();
  // The rows of a query, each row's columns as texts ("" for Null), joined by "|".
  std::vector<std::string> Rows(const std::string& sql);
  // Runs an action statement.
  void Exec(const std::string& sql);

  // How many log lines were written under exactly that procedure text.
  int Logged(const std::string& procedureText) const;
  // Every line of the error log.
  std::vector<std::string> LogLines() const;

  // The wizard, shown (modeless: the test is the user) with step 0 active.
  frmWizardReport& Open();
  static frmWizardReport& W() { return frmWizardReport::Instance(); }
  // User actions on the wizard's controls ("cmdNav(3)", "lstReports", ...).
  static void Click(const std::string& control);
  static void Set(const std::string& control, const std::string& value);
  static void Select(const std::string& control, const std::string& text);
  static void Check(const std::string& control, const std::string& text, bool checked);
  static void DblClick(const std::string& control, const std::string& text);
  static void Next() { Click("cmdNav(3)"); }
  static void Back() { Click("cmdNav(2)"); }
  // A list or combo box's rows.
  static std::vector<std::string> Items(const std::string& control);
  // The rows of a check-box list that are checked.
  static std::vector<std::string> Checked(const std::string& control);
  static std::string Text(const std::string& control);
  static bool Enabled(const std::string& control, int16_t index = -1);

  std::shared_ptr<ol::Application> app;
};

}  // namespace wizardtest
