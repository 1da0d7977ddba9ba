// The condition value lists, filled from Outlook's reference folders.
#include <gtest/gtest.h>

#include "addin/wizard/modWizReport.h"
#include "common/modCommon.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using namespace modWizReport;
namespace kind = modCommon::FolderKind;

class ConditionListsTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    StartOutlook();
    ClearFields();
  }
  static std::vector<std::string> Entries(int list) {
    std::vector<std::string> e;
    const ConditionList& l = Tables().conditions[list];
    for (int i = 0; i < l.entry_count; ++i) e.push_back(l.entries[i].id + "=" + l.entries[i].text);
    return e;
  }
};

TEST_F(ConditionListsTest, AnEmptyFolderListsActiveAndInactive) {
  GetFieldConditions(kind::Projects, 0);
  EXPECT_EQ(Entries(0), (std::vector<std::string>{"Active=Active", "Inactive=Inactive"}));
}

TEST_F(ConditionListsTest, ItemsAreListedSortedWithTheirIds) {
  AddReferenceItem(kind::Projects, "Zeta", "P-2");
  AddReferenceItem(kind::Projects, "Alpha", "P-1");
  AddReferenceItem(kind::Employees, "Bob Brown", "");
  AddReferenceItem(kind::Employees, "Ann Adams", "E-1");
  AddReferenceItem(kind::Activities, "Design", "A-1");
  GetConditions(5);
  EXPECT_EQ(Entries(0), (std::vector<std::string>{"Active=Active", "Inactive=Inactive", "P-1=Alpha", "P-2=Zeta"}));
  // A contact without BillingInformation is listed with an empty id.
  EXPECT_EQ(Entries(1), (std::vector<std::string>{"Active=Active", "Inactive=Inactive", "E-1=Ann Adams", "=Bob Brown"}));
  EXPECT_EQ(Entries(2), (std::vector<std::string>{"Active=Active", "Inactive=Inactive", "A-1=Design"}));
  EXPECT_EQ(Entries(3), (std::vector<std::string>{"Active=Yes", "Inactive=No"}));
}

TEST_F(ConditionListsTest, ExpensesListOnlyExpenseTypesAndMixedSourcesOfferBillable) {
  AddReferenceItem(kind::ExpenseTypes, "Travel", "X-2", "IPM.Activity.ExpenseType");
  AddReferenceItem(kind::ExpenseTypes, "Hotel", "X-1", "IPM.Activity.ExpenseType");
  AddReferenceItem(kind::ExpenseTypes, "Travel 2026 data", "XD-1", "IPM.Activity.ExpenseTypeData");
  GetConditions(2);
  EXPECT_EQ(Entries(2), (std::vector<std::string>{"Active=Active", "Inactive=Inactive", "X-1=Hotel", "X-2=Travel"}));
  Tables().conditions[3].entry_count = 7;
  GetConditions(6);
  EXPECT_EQ(Entries(2), (std::vector<std::string>{"Active=Yes", "Inactive=No"}));
  EXPECT_EQ(Tables().conditions[3].entry_count, 7);  // untouched
}

TEST_F(ConditionListsTest, AListHoldsAtMost299Items) {
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Project %03d", i);
    AddReferenceItem(kind::Activities, name, std::to_string(i));
  }
  GetFieldConditions(kind::Activities, 2);
  const ConditionList& l = Tables().conditions[2];
  EXPECT_EQ(l.entry_count, 301);
  EXPECT_EQ(l.entries[300].text, "Project 298");
}

TEST_F(ConditionListsTest, RefillingKeepsMarksAndOtherKindsChangeNothing) {
  for (const char* p : {"A", "B", "C"}) AddReferenceItem(kind::Projects, p, std::string("P-") + p);
  GetFieldConditions(kind::Projects, 0);
  Tables().conditions[0].entries[4].marked = true;
  GetFieldConditions(kind::Projects, 0);
  EXPECT_TRUE(Tables().conditions[0].entries[4].marked);
  EXPECT_EQ(Tables().conditions[0].entries[4].id, "P-C");
  GetFieldConditions(5, 0);
  GetFieldConditions(-1, 0);
  EXPECT_EQ(Tables().conditions[0].entry_count, 5);
}

class ConditionListsWithoutOutlook : public WizardTest {};

TEST_F(ConditionListsWithoutOutlook, AFolderThatCannotBeOpenedListsTheFixedEntries) {
  ClearFields();
  Tables().conditions[1].entry_count = 9;
  GetFieldConditions(kind::Employees, 1);
  EXPECT_EQ(Tables().conditions[1].entry_count, 2);
  EXPECT_EQ(Tables().conditions[1].entries[0].id, "Active");
}

}  // namespace
}  // namespace wizardtest
