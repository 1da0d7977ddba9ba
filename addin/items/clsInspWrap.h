// The item-window wrapper: watches one item window that the add-in cares about (a time entry,
// an expense, a reference item) and receives the events of its inspector, its item and, for a
// time entry, its time pane. modOutInsp::AddInsp makes and registers one per watched window in
// colInspWrap; the inspector's close takes it out again.
//
// Each member is an event source: setting it connects the wrapper to that object's events,
// replacing or clearing it ends the connection. Handlers hold the wrapper alive while they
// run, so a handler that takes the wrapper out of colInspWrap finishes its work.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addin/shell/AddinGlobals.h"
#include "common/Guard.h"
#include "platform/Events.h"
#include "platform/Forms.h"
#include "platform/Office.h"
#include "platform/Outlook.h"
#include "platform/Ui.h"
#include "timepane/_ctlTimePane.h"

class clsInspWrap : public std::enable_shared_from_this<clsInspWrap> {
 public:
  clsInspWrap();
  ~clsInspWrap();
  clsInspWrap(const clsInspWrap&) = delete;
  clsInspWrap& operator=(const clsInspWrap&) = delete;

  // ---- Properties: the read gives the member, the set replaces it; errors are ignored ----
  std::shared_ptr<platform::outlook::AppointmentItem> AppointmentItem() const { return objApptItem.obj; }
  void SetAppointmentItem(const std::shared_ptr<platform::outlook::AppointmentItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> JournalItem() const { return objJournalItem.obj; }
  void SetJournalItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::office::CustomTaskPane> Pane() const { return objPane; }
  void SetPane(const std::shared_ptr<platform::office::CustomTaskPane>& v) noexcept { objPane = v; }
  std::shared_ptr<platform::outlook::ContactItem> EmployeeItem() const { return objEmployeeItem.obj; }
  void SetEmployeeItem(const std::shared_ptr<platform::outlook::ContactItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> ExpenseItem() const { return objExpenseItem.obj; }
  void SetExpenseItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> ActivityItem() const { return objActivityItem.obj; }
  void SetActivityItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> ProjectItem() const { return objProjectItem.obj; }
  void SetProjectItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> ProjectTypeItem() const { return objProjectTypeItem.obj; }
  void SetProjectTypeItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> ExpenseTypeItem() const { return objExpenseTypeItem.obj; }
  void SetExpenseTypeItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> ExpenseTypeDataItem() const { return objExpenseTypeDataItem.obj; }
  void SetExpenseTypeDataItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> RateItem() const { return objRateItem.obj; }
  void SetRateItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::outlook::JournalItem> RateDataItem() const { return objRateDataItem.obj; }
  void SetRateDataItem(const std::shared_ptr<platform::outlook::JournalItem>& v) noexcept;
  std::shared_ptr<platform::outlook::Inspector> Inspector() const { return objInsp.obj; }
  void SetInspector(const std::shared_ptr<platform::outlook::Inspector>& v) noexcept;
  // The registration key, kept whole (32 bits): keys stay unique however many windows open.
  int32_t Key() const { return key_; }
  void SetKey(int32_t v) { key_ = v; }
  // The time pane bound at the time entry's Open (nothing before, or without a pane).
  std::shared_ptr<Panoril::_ctlTimePane> TimePane() const { return objTimePane.obj; }

  // ---- Inspector ----
  void objInsp_Activate() {}
  // Once per wrapper: leaves colInspWrap, releases the item, hands a reference item's id to
  // the entries waiting for one, releases the inspector. The pane stays until destruction.
  void objInsp_Close();

  // ---- Time entries ----
  void objApptItem_Open(bool& Cancel);
  void objApptItem_Write(bool& Cancel);
  void objApptItem_CustomPropertyChange(const std::string& Name);
  void objJournalItem_Open(bool& Cancel);
  void objJournalItem_Write(bool& Cancel);
  void objJournalItem_CustomPropertyChange(const std::string& Name);
  // The pane asks for a new reference item: the entry waits with "AddNew" in the property.
  void objTimePane_AddNewProject();
  void objTimePane_AddNewActivity();
  void objTimePane_AddNewEmployee();
  void objTimePane_AddNewRate();

  // ---- Projects and project types ----
  void objProjectItem_Open(bool& Cancel);
  void objProjectItem_Write(bool& Cancel);
  void objProjectItem_CustomPropertyChange(const std::string& Name);
  void objProjectItem_Close(bool& Cancel);
  void objProjectTypeItem_Open(bool& Cancel);
  void objProjectTypeItem_Write(bool& Cancel);
  void objProjectTypeItem_Close(bool& Cancel);

  // ---- Activities and employees: ids when saved, sizes and menus ----
  void objActivityItem_Open(bool& Cancel);
  void objActivityItem_Write(bool& Cancel);
  void objActivityItem_Close(bool& Cancel);
  void objEmployeeItem_Write(bool& Cancel);

  // ---- Expenses: defaults, lists, codes and names, the cost estimate, add rows ----
  void objExpenseItem_Open(bool& Cancel);
  void objExpenseItem_Write(bool& Cancel);
  void objExpenseItem_CustomPropertyChange(const std::string& Name);
  void objExpenseItem_Close(bool& Cancel);

  // ---- Expense types and their cost rows ----
  void objExpenseTypeItem_Open(bool& Cancel);
  void objExpenseTypeItem_Write(bool& Cancel);
  void objExpenseTypeItem_CustomPropertyChange(const std::string& Name);
  void objExpenseTypeItem_Close(bool& Cancel);
  // The buttons of the expense type's page "Details": make, open and delete a cost row.
  void cmdExpTypeNew_Click();
  void cmdExpTypeEdit_Click();
  void cmdExpTypeDelete_Click();
  void objExpenseTypeDataItem_Open(bool& Cancel);
  void objExpenseTypeDataItem_Write(bool& Cancel);
  void objExpenseTypeDataItem_Close(bool& Cancel);

  // ---- Rates and rate data rows (clsInspWrapRate.cpp) ----
  void objRateItem_Open(bool& Cancel);
  void objRateItem_Write(bool& Cancel);
  void objRateItem_Close(bool& Cancel);
  void objRateDataItem_Open(bool& Cancel);
  void objRateDataItem_Write(bool& Cancel);
  void objRateDataItem_Close(bool& Cancel);
  // The rate window's buttons: a new data row for the rate, open or delete the chosen rows.
  void cmdRateNew_Click();
  void cmdRateEdit_Click();
  void cmdRateDelete_Click();

 private:
  template <class T>
  struct Source {
    std::shared_ptr<T> obj;
    std::vector<platform::Connection> sinks;
    void Clear() noexcept {
      sinks.clear();
      obj.reset();
    }
  };
  template <class Ev, class H>
  platform::Connection Sink(Ev& event, H handler);
  template <class T>
  void Hook(Source<T>& member, const std::shared_ptr<T>& v, void (clsInspWrap::*hook)(Source<T>&)) noexcept;
  void HookAppt(Source<platform::outlook::AppointmentItem>& m);
  void HookJournal(Source<platform::outlook::JournalItem>& m);
  void HookActivity(Source<platform::outlook::JournalItem>& m);
  void HookEmployee(Source<platform::outlook::ContactItem>& m);
  void HookNothing(Source<platform::outlook::JournalItem>&) {}
  void HookProject(Source<platform::outlook::JournalItem>& m);
  void HookProjectType(Source<platform::outlook::JournalItem>& m);
  void HookExpense(Source<platform::outlook::JournalItem>& m);
  void HookExpenseType(Source<platform::outlook::JournalItem>& m);
  void HookExpenseTypeData(Source<platform::outlook::JournalItem>& m);
  // A button member: its Click reaches the handler; another button, or none, ends that.
  void SetButton(Source<platform::ui::CommandButton>& member, const std::shared_ptr<platform::ui::CommandButton>& v,
                 void (clsInspWrap::*handler)()) noexcept;
  void HookInspector(Source<platform::outlook::Inspector>& m);
  void HookRate(Source<platform::outlook::JournalItem>& m);
  void HookRateData(Source<platform::outlook::JournalItem>& m);
  void ShowRateRows(quorvel::Guard& g, const std::shared_ptr<platform::forms::OutlookViewControl>& view);
  // A New button's parent (a rate, an expense type) could not be saved: its row cannot be made,
  // and the user is told why, the refusal being the guard's last failure.
  static void RefuseNewRow(quorvel::Guard& g, const char* parent);
  void BindTimePane();
  // The reference item whose closing window hands its id to waiting entries, with its kind
  // (nullptr and -1 for every other window).
  struct Reference {
    std::shared_ptr<platform::outlook::Item> item;
    int32_t kind = -1;
  };
  Reference WaitedReference() const;
  void ClearMembers() noexcept;

  // The time entries' shared handling (TimeEntry.cpp).
  std::shared_ptr<platform::outlook::Item> Entry() const;
  void TimeEntry_Open(const std::shared_ptr<platform::outlook::Item>& item, bool journal, const std::string& text);
  void TimeEntry_Write(const std::shared_ptr<platform::outlook::Item>& item, const std::string& text);
  void TimeEntry_PropertyChange(const std::shared_ptr<platform::outlook::Item>& item, const std::string& name,
                                const std::string& text);
  void TimePane_Request(int32_t kind, const char* property, const std::string& text);
  void ShowInPane(const char* idProperty, const std::string& code);
  std::string ComposedParts(const std::shared_ptr<platform::outlook::Item>& item);
  void WriteReference(const std::shared_ptr<platform::outlook::Item>& item, int32_t kind, const std::string& text);

  // The expense type window's shared steps (ExpenseType.cpp).
  void ExpenseType_ApplyIndicators(quorvel::Guard& g);
  void ExpenseType_SetUpDetails(quorvel::Guard& g, bool takeButtons);
  void ExpenseType_HideDetails(quorvel::Guard& g);
  void ExpenseType_DetailsByEstimate(quorvel::Guard& g);
  void ExpenseType_DetailsView(const char* handler, void (platform::forms::OutlookViewControl::*act)());

  Source<platform::outlook::Inspector> objInsp;
  Source<platform::outlook::AppointmentItem> objApptItem;
  Source<platform::outlook::JournalItem> objJournalItem;
  Source<platform::outlook::ContactItem> objEmployeeItem;
  Source<platform::outlook::JournalItem> objExpenseItem;
  Source<platform::outlook::JournalItem> objActivityItem;
  Source<platform::outlook::JournalItem> objProjectItem;
  Source<platform::outlook::JournalItem> objProjectTypeItem;
  Source<platform::outlook::JournalItem> objExpenseTypeItem;
  Source<platform::outlook::JournalItem> objExpenseTypeDataItem;
  Source<platform::outlook::JournalItem> objRateItem;
  Source<platform::outlook::JournalItem> objRateDataItem;
  std::shared_ptr<platform::office::CustomTaskPane> objPane;
  Source<Panoril::_ctlTimePane> objTimePane;
  Source<platform::ui::CommandButton> cmdExpTypeNew, cmdExpTypeEdit, cmdExpTypeDelete;
  Source<platform::ui::CommandButton> cmdRateNew, cmdRateEdit, cmdRateDelete;

  int32_t key_ = 0;
  bool closed_ = false;
  // Whether the window's item had never been saved when the window was wrapped.
  bool openedNew_ = false;
  // The parts this wrapper added to the subject at its last save, so that a further save of
  // the open entry takes them off again before it composes.
  std::string composedParts_;
  // The code each pane list (project, activity, employee, rate) was last filled for.
  std::array<std::string, 4> paneCodes_;
};

// The process's watched item windows, under the decimal text of their keys (a process global
// of the add-in library, AddinGlobals.h).
using modGlobals::colInspWrap;
