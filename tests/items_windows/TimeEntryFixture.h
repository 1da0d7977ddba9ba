// A running Outlook with the Quorvel store whose new item windows reach modOutInsp::AddInsp, as
// the add-in's new-inspector handler passes them, with the time-pane library registered and
// the active explorer on the time entries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/items/clsInspWrap.h"
#include "platform/Office.h"
#include "tests/items_common/ItemWindowFixture.h"

namespace itemstest {

class TimeEntryTest : public ItemWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Without a factory (Outlook before 2007) time entries get no pane.
  void WithoutFactory() { factory.reset(); }
  // The store's file marked read-only or writable as Windows marks it; Outlook, which opens a
  // data file so only when it starts, is restarted on that folder, its windows watched as before.
  void SetStoreReadOnly(bool readOnly, const std::string& shownFolder);
  static void SetDefault(const std::string& name, const std::string& value);
  // The wrapper registered last and the pane of the active time entry.
  static std::shared_ptr<clsInspWrap> LastWrapper();
  std::shared_ptr<Panoril::_ctlTimePane> Pane() const;
  // The user's choice in the active window's pane.
  static void Choose(const std::string& list, const std::string& row);
  // A user property of an item as text ("" when it has none).
  static std::string Prop(const std::shared_ptr<ol::Item>& item, const std::string& name);
  bool Said(const std::string& line) const {
    for (const auto& l : transcript())
      if (l == line) return true;
    return false;
  }
  // Keys of the registered wrappers, in order.
  static std::vector<std::string> Keys();

  std::shared_ptr<platform::office::ICTPFactory> factory;
  platform::Connection newInspector;

 private:
  // The add-in's new-inspector handler on the running Outlook, and its end.
  void Watch();
  void Unwatch();
};

}  // namespace itemstest
