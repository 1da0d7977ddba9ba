// A fresh machine per test with a running Outlook, the Quorvel store of the blank-store
// description, the shipped report files in the user's report folder, the process globals the
// shell sets, and helpers that write reference items, entries and report definitions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ado.h"
#include "platform/Outlook.h"
#include "platform/Variant.h"
#include "tests/support/ScriptedModalLoop.h"
#include "tests/support/TestSandbox.h"

namespace reportstest {

namespace ol = platform::outlook;
using Props = std::map<std::string, platform::Variant>;

double Date(int y, int m, int d, int h = 0, int n = 0);

class ReportsTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<ol::MAPIFolder> Folder(const std::string& path);
  // A saved item of a class in a folder, with its standard fields and user properties.
  std::shared_ptr<ol::Item> AddItem(const std::string& path, const std::string& messageClass,
                                    const std::string& subject, const std::string& billing, const Props& props,
                                    const std::string& mileage = {});
  void AddProject(const std::string& id, const std::string& name, const std::string& client,
                  const std::string& rateId = {}, const std::string& status = "Active");
  void AddActivity(const std::string& id, const std::string& name);
  std::shared_ptr<ol::Item> AddEmployee(const std::string& id, const std::string& fullName);
  void AddRate(const std::string& id, const std::string& name);
  void AddRateData(const std::string& rateId, const std::string& activityId, const std::string& employeeId,
                   double begin, double amount);
  // A journal time entry of the minutes at the start.
  void AddTimeEntry(double start, int32_t minutes, const Props& props, const std::string& subject = "Work");
  void AddAppointment(double start, int32_t minutes, const Props& props, const std::string& subject = "Meeting");
  void AddExpense(double date, const Props& props, const std::string& subject = "Expense");

  // Runs Jet SQL on a database of the report folder ("reports.mdb", "temp.mdb").
  void Exec(const std::string& database, const std::string& sql);
  // The rows of a query, each field as text ("" for Null), fields joined by "|".
  std::vector<std::string> Rows(const std::string& database, const std::string& sql);
  // A new report definition; fields are "name:location:position:grouping:groupPos:sort:sortPos:total".
  int32_t AddDefinition(const std::string& name, int type, int source, int selection,
                        const std::vector<std::string>& fields, bool summary = false,
                        const std::string& templateName = "blank.xlt");

  int Logged(const std::string& procedureText) const;
  std::vector<std::string> LogLines() const;
  static void SetClock(int year, int month, int day);

  std::shared_ptr<ol::Application> app;
};

// Drives the report dialog and the windows it opens: each queued action runs as one step of
// the modal loops; projects P1 "Office" (client Acme), P2 "Garden" (Beta) and employee E1 "Ann"
// exist. A test ends with every action taken and no loop failure.
class ScriptedDialogTest : public ReportsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Do(std::function<void()> action) { script_.Push(std::move(action)); }
  // Whether a workbook was shown.
  bool Shown() const;

 private:
  testsupport::ScriptedModalLoop script_;
};

}  // namespace reportstest
