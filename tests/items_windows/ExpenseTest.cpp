// Expenses and expense types: the cost per unit that applies on a date, the expense window
// (defaults, codes and names, the estimate, the add rows), the expense type window with its
// cost rows on page "Details", and the cost row window.
#include <gtest/gtest.h>

#include "addin/items/modOutInsp.h"
#include "platform/Forms.h"
#include "platform/OleDate.h"
#include "platform/Ui.h"
#include "sim/forms/ScriptForms.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/ScriptActions.h"
#include "tests/items_windows/TimeEntryFixture.h"
#include "tests/support/ReferenceItems.h"

namespace {

namespace ol = platform::outlook;
namespace ui = platform::ui;
using itemstest::TimeEntryTest;
using platform::ole::DateSerial;
using namespace testsupport;

constexpr const char* kTypes = "\\Quorvel\\Expenses\\Expense Types";

double Dec(int day) { return DateSerial(2026, 12, day); }

class Expenses : public TimeEntryTest {
 protected:
  void SetUp() override {
    TimeEntryTest::SetUp();
    SetClock(2026, 12, 14, 9, 30, 0);
    auto alpha = AddProject("Alpha", "P-A");
    alpha->SetMileage("ALP");
    alpha->Save();
    AddEmployee("Ann Lee", "E-A");
    AddType("Mileage", "X-M", "km", true);
    AddType("Meals", "X-F", "", false);
  }
  // A saved expense type (its form makes it an active head item).
  static std::shared_ptr<ol::Item> AddType(const std::string& name, const std::string& id, const std::string& unit,
                                           bool estimates) {
    auto item = sim::outlook::FolderByPath(kTypes)->Items()->Add("IPM.Activity.ExpenseType");
    item->SetSubject(name);
    item->SetBillingInformation(id);
    item->SetMileage(name.substr(0, 3));
    item->UserProperties()->Find("unit name")->SetValue(unit);
    item->UserProperties()->Find("unit amount indicator")->SetValue(true);
    item->UserProperties()->Find("estimate costs indicator")->SetValue(estimates);
    item->Save();
    return item;
  }
  // A saved cost row of a type; its End is its begin date unless given.
  static std::shared_ptr<ol::Item> AddCost(const std::string& type, const std::string& project,
                                           const std::string& employee, double begin, double cost, double end = 0) {
    auto item = sim::outlook::FolderByPath(kTypes)->Items()->Add("IPM.Activity.ExpenseTypeData");
    item->SetSubject(type + " " + project + "/" + employee + " " + std::to_string(cost));
    for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
             {"expense type id", type}, {"project id", project}, {"employee id", employee}})
      item->UserProperties()->Find(name)->SetValue(value);
    item->UserProperties()->Find("begin date")->SetValue(platform::Variant::Date(begin));
    item->UserProperties()->Find("cost per unit")->SetValue(cost);
    std::dynamic_pointer_cast<ol::JournalItem>(item)->SetEnd(end ? end : begin);
    item->Save();
    return item;
  }
  template <class T>
  static std::shared_ptr<T> Control(const std::string& page, const std::string& name) {
    return std::dynamic_pointer_cast<T>(sim::forms::ActivePage(page)->Control(name));
  }
  static std::string Chosen(const std::string& list) {
    auto combo = Control<ui::ComboBox>("Main", list);
    return combo->ListIndex() < 0 ? "(none)" : combo->List(combo->ListIndex(), 1);
  }
  static void SetProp(const std::shared_ptr<ol::Item>& item, const std::string& name, const std::string& text) {
    sim::outlook::SetItemProperty(*item, name, text);
  }
  static double DateProp(const std::shared_ptr<ol::Item>& item, const std::string& name) {
    return item->UserProperties()->Find(name)->Value().CDate();
  }
  std::shared_ptr<ol::Item> NewExpense() { return sim::outlook::NewItemIn("\\Quorvel\\Expenses"); }
};

// ---- Cost per unit ----

struct Row {
  std::string project, employee;
  double begin, cost, end = 0;
};
struct CostCase {
  const char* what;
  std::vector<Row> rows;
  double date;
  std::string project, employee;
  double cost;
};

TEST_F(Expenses, TheCostPerUnitIsTheLatestRowOnTheDateTheMoreSpecificOnEqualDates) {
  const double mar1 = DateSerial(2026, 3, 1), feb1 = DateSerial(2026, 2, 1), mar15 = DateSerial(2026, 3, 15);
  const std::vector<CostCase> cases = {
      {"no rows", {}, mar15, "P", "E", 0},
      {"only rows that begin later", {{"", "", DateSerial(2026, 3, 16), 5}}, mar15, "P", "E", 0},
      {"the later general row beats an older project row", {{"", "", mar1, 10}, {"P", "", feb1, 20}}, mar15, "P", "", 10},
      {"on one date the project row beats the general one", {{"", "", mar1, 10}, {"P", "", mar1, 20}}, mar15, "P", "", 20},
      {"on one date the project row beats the employee row",
       {{"P", "", mar1, 20}, {"", "E", mar1, 30}, {"", "", mar1, 10}}, mar15, "P", "E", 20},
      {"on one date the row for both beats every other",
       {{"P", "", mar1, 20}, {"", "E", mar1, 30}, {"P", "E", mar1, 40}}, mar15, "P", "E", 40},
      {"an employee row applies to no expense without an employee", {{"", "E", mar1, 30}, {"", "", feb1, 10}}, mar15, "P", "", 10},
      {"a project row applies to no expense without a project", {{"P", "", mar1, 20}, {"", "", feb1, 10}}, mar15, "", "E", 10},
      {"a row for another project does not apply", {{"Q", "", mar1, 20}}, mar15, "P", "", 0},
      {"a row that begins on the day applies at any hour", {{"", "", mar15, 7}}, mar15 + 0.99, "", "", 7},
      {"a chosen cost of 0 gives 0", {{"", "", feb1, 10}, {"P", "", mar1, 0}}, mar15, "P", "", 0},
      {"a negative cost is never chosen", {{"", "", feb1, 10}, {"P", "", mar1, -5}}, mar15, "P", "", 10},
      {"a row before 1900 is never chosen", {{"", "", DateSerial(1899, 12, 31), 3}}, mar15, "", "", 0},
      {"of two rows of one kind the later End counts", {{"", "", mar1, 10}, {"", "", DateSerial(2026, 3, 5), 20, feb1}},
       mar15, "", "", 10},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string type = "T\"" + std::to_string(++n);  // a quote in the id is matched as written
    for (const auto& r : c.rows) AddCost(type, r.project, r.employee, r.begin, r.cost, r.end);
    AddCost("other", "", "", DateSerial(2026, 1, 1), 99);
    EXPECT_DOUBLE_EQ(modOutInsp::GetCostPerUnit(c.date, type, c.project, c.employee), c.cost) << c.what;
  }
  EXPECT_EQ(modOutInsp::GetCostPerUnit(mar15, "", "P", "E"), 0);
  EXPECT_EQ(Logged("modOutInsp.GetCostPerUnit"), 0);
  // A cost folder that cannot be opened gives 0, logged.
  SetDefault("Path_ExpenseTypesData", "\\Quorvel\\Gone");
  EXPECT_EQ(modOutInsp::GetCostPerUnit(mar15, "T\"1", "", ""), 0);
  EXPECT_GT(Logged("modOutInsp.GetCostPerUnit"), 0);
}

// ---- The expense window ----

TEST_F(Expenses, ANewExpenseTakesTheDefaultsAndItsSaveStoresCodesNamesAndTheDay) {
  SetDefault("Default_Project", "P-A");
  SetDefault("Default_Employee", "E-A");
  SetDefault("Default_ExpenseType", "X-M");
  auto expense = NewExpense();
  EXPECT_EQ(Chosen("cboProject"), "Alpha");
  EXPECT_EQ(Chosen("cboEmployee"), "Ann Lee");
  EXPECT_EQ(Chosen("cboExpenseType"), "Mileage");
  auto picker = Control<ui::DTPicker>("Main", "dtpDate");
  EXPECT_EQ(picker->Value(), Dec(14));
  picker->SetValue(Dec(10) + 0.75);
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(expense->BillingInformation(), "L14Z-J3000");
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"project id", "P-A"}, {"project code", "ALP"}, {"project name", "Alpha"},
           {"employee code", "Ann Lee"}, {"employee name", "Ann Lee"}, {"expense type code", "Mil"},
           {"expense type name", "Mileage"}, {"unit name", "km"}})
    EXPECT_EQ(Prop(expense, name), value) << name;
  EXPECT_EQ(DateProp(expense, "expense date"), Dec(10));
  sim::outlook::CloseActiveItem(ol::olSave);
  // Opened again, the window shows the stored day.
  sim::outlook::OpenItemIn("\\Quorvel\\Expenses", "");
  EXPECT_EQ(Control<ui::DTPicker>("Main", "dtpDate")->Value(), Dec(10));
  EXPECT_EQ(Logged("clsInspWrap.objExpenseItem_Open") + Logged("clsInspWrap.objExpenseItem_Write"), 0);
}

TEST_F(Expenses, SavingWithNoRowChosenEmptiesCodesNamesAndUnit) {
  auto expense = NewExpense();
  for (const char* name : {"project code", "project name", "employee code", "employee name", "expense type code",
                           "expense type name", "unit name"})
    SetProp(expense, name, "old");
  sim::outlook::SaveActiveItem();
  for (const char* name : {"project code", "project name", "employee code", "employee name", "expense type code",
                           "expense type name", "unit name"})
    EXPECT_EQ(Prop(expense, name), "") << name;
}

TEST_F(Expenses, OnlyAChangedQuantityReestimatesTheAmountOfAnEstimatingType) {
  AddCost("X-M", "", "", Dec(1), 0.5);
  AddCost("X-M", "P-A", "", Dec(5), 0.7);
  AddCost("X-M", "", "", Dec(20), 0.9);
  SetDefault("Default_Project", "P-A");
  auto expense = NewExpense();
  Control<ui::DTPicker>("Main", "dtpDate")->SetValue(Dec(10));
  sim::ui::ScriptSelect("inspector.Main.cboExpenseType", "Mileage");
  EXPECT_EQ(Prop(expense, "unit name"), "km");
  SetProp(expense, "expense quantity", "100");
  EXPECT_EQ(Prop(expense, "expense amount"), "70");
  // Another day or project waits for the next change of the quantity.
  Control<ui::DTPicker>("Main", "dtpDate")->SetValue(Dec(21));
  SetProp(expense, "project id", "");
  EXPECT_EQ(Prop(expense, "expense amount"), "70");
  SetProp(expense, "expense quantity", "10");
  EXPECT_EQ(Prop(expense, "expense amount"), "9");
  // A type that does not estimate keeps the amount the user typed.
  sim::ui::ScriptSelect("inspector.Main.cboExpenseType", "Meals");
  SetProp(expense, "expense amount", "12");
  SetProp(expense, "expense quantity", "3");
  EXPECT_EQ(Prop(expense, "expense amount"), "12");
  // An estimating type without a cost row valid on the day gives 0.
  Control<ui::DTPicker>("Main", "dtpDate")->SetValue(Dec(1) - 1);
  sim::ui::ScriptSelect("inspector.Main.cboExpenseType", "Mileage");
  SetProp(expense, "expense quantity", "4");
  EXPECT_EQ(Prop(expense, "expense amount"), "0");
  EXPECT_EQ(Logged("clsInspWrap.objExpenseItem_CustomPropertyChange"), 0);
}

// A quantity whose estimate leaves a Double's range: Overflow is logged and the amount stays.
TEST_F(Expenses, AnEstimateBeyondADoublesRangeIsLoggedAndLeavesTheAmount) {
  AddCost("X-M", "", "", Dec(1), 2);
  auto expense = NewExpense();
  Control<ui::DTPicker>("Main", "dtpDate")->SetValue(Dec(10));
  sim::ui::ScriptSelect("inspector.Main.cboExpenseType", "Mileage");
  SetProp(expense, "expense quantity", "3");
  EXPECT_EQ(Prop(expense, "expense amount"), "6");
  SetProp(expense, "expense quantity", "1E+308");
  EXPECT_EQ(Prop(expense, "expense amount"), "6");
  EXPECT_EQ(Logged("Overflow  clsInspWrap.objExpenseItem_CustomPropertyChange"), 1);
}

TEST_F(Expenses, TheExpenseTypeAddRowAsksForANewTypeWhoseIdLandsInTheExpense) {
  auto expense = NewExpense();
  sim::ui::ScriptSelect("inspector.Main.cboExpenseType", "<Add a new Expense Type>");
  EXPECT_EQ(Prop(expense, "expense type id"), "AddNew");
  EXPECT_EQ(sim::outlook::ActiveItem()->MessageClass(), "IPM.Activity.ExpenseType");
  sim::outlook::CloseActiveItem(ol::olDiscard);  // never saved: nothing chosen
  EXPECT_EQ(Prop(expense, "expense type id"), "");
  EXPECT_EQ(Chosen("cboExpenseType"), "(none)");

  SetClock(2026, 12, 14, 9, 31, 0);
  sim::ui::ScriptSelect("inspector.Main.cboExpenseType", "<Add a new Expense Type>");
  auto type = sim::outlook::ActiveItem();
  type->SetSubject("Parking");
  type->UserProperties()->Find("unit name")->SetValue("hours");
  sim::outlook::SaveActiveItem();
  sim::outlook::CloseActiveItem(ol::olSave);
  EXPECT_EQ(Prop(expense, "expense type id"), "L14Z-J3100");
  EXPECT_EQ(Chosen("cboExpenseType"), "Parking");
  EXPECT_EQ(Prop(expense, "unit name"), "hours");
}

// ---- The expense type window ----

TEST_F(Expenses, TheIndicatorsShowTheUnitTheEstimateBoxAndTheCostRows) {
  auto type = sim::outlook::NewItemIn(kTypes, "IPM.Activity.ExpenseType");
  const auto details = [] { return sim::forms::ActivePage("Details")->Shown(); };
  const auto unitName = [this] { return Control<ui::TextBox>("Expense Type", "txtUnitName"); };
  const auto estimateBox = [this] { return Control<ui::CheckBox>("Expense Type", "chkEstimateCosts"); };
  EXPECT_FALSE(details());
  EXPECT_FALSE(unitName()->Enabled());
  EXPECT_FALSE(estimateBox()->Visible());
  SetProp(type, "unit amount indicator", "True");
  EXPECT_TRUE(unitName()->Enabled());
  EXPECT_TRUE(estimateBox()->Visible());
  EXPECT_FALSE(details());
  SetProp(type, "estimate costs indicator", "True");
  ASSERT_TRUE(details());
  // The type got an id to list its rows by before it was saved.
  EXPECT_EQ(type->BillingInformation(), "L14Z-J3000");
  auto view = Control<platform::forms::OutlookViewControl>("Details", "ovData");
  EXPECT_EQ(view->Folder(), "\\Quorvel\\Expenses\\Expense Types\\");
  EXPECT_EQ(view->Restriction(), "[expense type id] <= 'L14Z-J3000' and [expense type id] >= 'L14Z-J3000'");
  EXPECT_EQ(view->View(), "Expense Type Data List");
  SetProp(type, "estimate costs indicator", "False");
  EXPECT_FALSE(details());
  // Not counted in units: the page stays hidden though the type still estimates.
  SetProp(type, "estimate costs indicator", "True");
  SetProp(type, "unit amount indicator", "False");
  EXPECT_FALSE(details());
  EXPECT_FALSE(estimateBox()->Visible());
  EXPECT_EQ(Prop(type, "estimate costs indicator"), "True");
  EXPECT_EQ(Logged("clsInspWrap.objExpenseTypeItem_CustomPropertyChange"), 0);
}

TEST_F(Expenses, TheDetailsButtonsMakeOpenAndDeleteCostRowsOfTheType) {
  auto december = AddCost("X-M", "", "", Dec(1), 0.5);
  december->SetSubject("December");
  december->Save();
  auto november = AddCost("X-M", "", "", Dec(1) - 30, 0.4);
  AddCost("X-F", "", "", Dec(1), 9);
  sim::outlook::OpenItemIn(kTypes, "Mileage");
  auto view = Control<platform::forms::OutlookViewControl>("Details", "ovData");
  EXPECT_EQ(view->Rows().size(), 2u);
  // New on a saved type makes the row at once, for the type.
  SetDefault("Default_Project", "P-A");
  sim::ui::ScriptClick("inspector.Details.cmdNew");
  auto row = sim::outlook::ActiveItem();
  ASSERT_EQ(row->MessageClass(), "IPM.Activity.ExpenseTypeData");
  EXPECT_EQ(Chosen("cboExpenseType"), "Mileage");
  EXPECT_EQ(Chosen("cboProject"), "Alpha");
  EXPECT_EQ(Control<ui::DTPicker>("Main", "dtpBegin")->Value(), Dec(14));
  Control<ui::DTPicker>("Main", "dtpBegin")->SetValue(Dec(15) + 0.5);
  SetProp(row, "cost per unit", "0.8");
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(DateProp(row, "begin date"), Dec(15));
  EXPECT_EQ(std::dynamic_pointer_cast<ol::JournalItem>(row)->End(), Dec(15));
  EXPECT_EQ(Prop(row, "expense type name"), "Mileage");
  EXPECT_EQ(Prop(row, "project name"), "Alpha");
  EXPECT_EQ(Prop(row, "employee name"), "");
  sim::outlook::CloseActiveItem(ol::olSave);
  EXPECT_EQ(view->Rows().size(), 3u);
  // Edit opens the selected row (saved without an id of its own: it keeps its day); Delete
  // deletes it without a question.
  sim::forms::ScriptSelectRow("inspector.Details.ovData", "December");
  sim::ui::ScriptClick("inspector.Details.cmdEdit");
  EXPECT_EQ(sim::outlook::ActiveItem()->Subject(), "December");
  EXPECT_EQ(Control<ui::DTPicker>("Main", "dtpBegin")->Value(), Dec(1));
  sim::outlook::CloseActiveItem(ol::olDiscard);
  sim::forms::ScriptSelectRow("inspector.Details.ovData", november->Subject());
  sim::ui::ScriptClick("inspector.Details.cmdDelete");
  EXPECT_EQ(view->Rows().size(), 2u);
  EXPECT_FALSE(Said("msgbox"));
  // Closing sets the view back to the expense types' own.
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(view->View(), "Expense Types");
  EXPECT_EQ(Logged("clsInspWrap.cmdExpTypeNew_Click") + Logged("clsInspWrap.objExpenseTypeDataItem_Write") +
                Logged("clsInspWrap.objExpenseTypeItem_Close"),
            0);
}

// An unsaved type that the store refuses to save (its file marked read-only) gets no row
// window: the refusal is said once, with its reason.
TEST_F(Expenses, NewOnATypeThatCannotBeSavedSaysWhyAndOpensNoRow) {
  SetStoreReadOnly(true, kTypes);
  const std::vector<std::string> stored = sim::outlook::DumpFolder(kTypes);
  auto type = sim::outlook::NewItemIn(kTypes, "IPM.Activity.ExpenseType");
  type->SetSubject("Tolls");
  SetProp(type, "unit amount indicator", "True");
  SetProp(type, "estimate costs indicator", "True");
  const size_t shown = transcript().size();
  sim::ui::ScriptClick("inspector.Details.cmdNew");
  EXPECT_TRUE(type->EntryID().empty());
  EXPECT_EQ(sim::outlook::ActiveItem()->MessageClass(), "IPM.Activity.ExpenseType");
  std::vector<std::string> messages;
  for (size_t i = shown; i < transcript().size(); ++i)
    if (transcript()[i].rfind("msgbox", 0) == 0) messages.push_back(transcript()[i]);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("msgbox \"Quorvel\" \"The expense type could not be saved, so no row can be added to it: ", 0),
            0u)
      << messages[0];
  EXPECT_EQ(Logged("clsInspWrap.cmdExpTypeNew_Click"), 1);
  type->Close(ol::olDiscard);
  EXPECT_EQ(sim::outlook::DumpFolder(kTypes), stored);
}

TEST_F(Expenses, NewOnAnUnsavedTypeSavesItFirstAndTheRowCarriesTheSavedId) {
  auto type = sim::outlook::NewItemIn(kTypes, "IPM.Activity.ExpenseType");
  type->SetSubject("Tolls");
  SetProp(type, "unit amount indicator", "True");
  SetProp(type, "estimate costs indicator", "True");
  SetClock(2026, 12, 14, 9, 30, 7);
  sim::ui::ScriptClick("inspector.Details.cmdNew");
  EXPECT_FALSE(type->EntryID().empty());
  EXPECT_EQ(type->BillingInformation(), "L14Z-J3007");
  EXPECT_EQ(Prop(sim::outlook::ActiveItem(), "expense type id"), "L14Z-J3007");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Control<platform::forms::OutlookViewControl>("Details", "ovData")->Restriction(),
            "[expense type id] <= 'L14Z-J3007' and [expense type id] >= 'L14Z-J3007'");
}

}  // namespace
