// One explorer window of Outlook: the wrapper builds the add-in's classic menu in the window's
// menu bar (not in Outlook 14, which shows the ribbon tab instead), turns clicks on its items
// into the add-in's commands and reports the window's folder switches to the ribbon.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/Events.h"
#include "platform/Office.h"
#include "platform/Outlook.h"

class clsExplWrap {
 public:
  clsExplWrap();
  ~clsExplWrap();
  clsExplWrap(const clsExplWrap&) = delete;
  clsExplWrap& operator=(const clsExplWrap&) = delete;

  // The wrapped window. Setting it raises the pending flag and builds the menu at once.
  std::shared_ptr<platform::outlook::Explorer> Explorer() const;
  void SetExplorer(const std::shared_ptr<platform::outlook::Explorer>& explorer);
  // The key under which the wrapper is registered in colExplWrap (decimal text).
  int32_t Key() const { return key_; }
  void SetKey(int32_t key) { key_ = key; }

  void objExpl_Activate();
  void objExpl_FolderSwitch();

  void objMenuNewTimeEntry_Click();
  void objMenuNewExpense_Click();
  void objMenuTimeEntries_Click();
  void objMenuExpenses_Click();
  void objMenuReports_Click();
  void objMenuOptions_Click();
  void objMenuActivities_Click();
  void objMenuProjects_Click();
  void objMenuExpenseTypes_Click();
  void objMenuEmployees_Click();
  void objMenuRates_Click();
  void objMenuHelp_Click();
  void objMenuAbout_Click();

  // The button of a menu row (0-based, in the order of creation); nullptr when it was not made.
  std::shared_ptr<platform::office::CommandBarButton> MenuButton(size_t row) const;
  static constexpr size_t kMenuRows = 13;

 private:
  void DoStartup();
  // Keeps a row's button as its event source: its clicks run the row's handler.
  void HoldButton(size_t row, std::shared_ptr<platform::office::CommandBarButton> button);

  struct EventSource {
    std::shared_ptr<platform::office::CommandBarButton> button;
    platform::Connection click;
  };

  std::shared_ptr<platform::outlook::Explorer> objExpl;
  platform::Connection activateSink_, folderSwitchSink_;
  int32_t key_ = 0;
  bool pending_ = false;
  // objMenuNewTimeEntry, objMenuNewExpense, objMenuTimeEntries, objMenuExpenses, objMenuReports,
  // objMenuProjects, objMenuActivities, objMenuEmployees, objMenuExpenseTypes, objMenuRates,
  // objMenuOptions, objMenuHelp, objMenuAbout: the rows of the menu in their order.
  std::array<EventSource, kMenuRows> menu_;
};
