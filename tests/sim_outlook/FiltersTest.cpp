// Items.Restrict and Find with Outlook's filter syntax over standard fields and user fields.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/Regional.h"
#include "sim/outlook/StoreSql.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_outlook/OutlookTestSupport.h"

namespace {

using namespace outlooktest;
using platform::Variant;

class Filters : public OutlookTest {
 protected:
  void SetUp() override {
    OutlookTest::SetUp();
    folder = JournalFolder("Projects", {{"status id", ol::olText},
                                        {"rate indicator", ol::olYesNo},
                                        {"budget amount", ol::olNumber},
                                        {"begin date", ol::olDateTime}});
    AddEntry(folder, "Alpha", {{"status id", "Active"}, {"rate indicator", true},
                               {"budget amount", 100.0}, {"begin date", Variant::Date(Date(2010, 5, 3))}});
    AddEntry(folder, "beta", {{"status id", "active"}, {"rate indicator", false},
                              {"budget amount", 250.5}, {"begin date", Variant::Date(Date(2010, 5, 1, 14))}});
    AddEntry(folder, "Gamma \"G\"", {{"status id", "Closed"}, {"rate indicator", false},
                                     {"budget amount", -3.0}, {"begin date", Variant::Date(Date(2009, 12, 31))}});
    AddEntry(folder, "O'Brien", {{"status id", "Active"}});
    auto bare = folder->Items()->Add();  // has none of the user properties
    bare->SetSubject("Bare");
    bare->SetBillingInformation("B-1");
    bare->Save();
  }

  std::vector<std::string> Matching(const std::string& filter) {
    auto items = folder->Items();
    items->Sort("[Subject]");
    return Subjects(*items->Restrict(filter));
  }

  std::shared_ptr<ol::MAPIFolder> folder;
};

using Names = std::vector<std::string>;

TEST_F(Filters, SelectAsOutlookDoes) {
  const std::pair<const char*, Names> cases[] = {
      // Text comparison ignores case, as Outlook's does.
      {"[status id] = 'ACTIVE'", {"Alpha", "beta", "O'Brien"}},
      {"[Subject] = \"alpha\"", {"Alpha"}},
      {"[Subject] > 'b' and [Subject] < 'H'", {"Bare", "beta", "Gamma \"G\""}},
      // Doubled quotes stand for one quote in either kind of literal.
      {"[Subject] = 'O''Brien'", {"O'Brien"}},
      {"[Subject] = \"Gamma \"\"G\"\"\"", {"Gamma \"G\""}},
      {"[rate indicator] = True", {"Alpha"}},
      {"[rate indicator] = False", {"beta", "Gamma \"G\""}},
      {"[budget amount] >= 100", {"Alpha", "beta"}},
      {"[budget amount] < 0", {"Gamma \"G\""}},
      {"[budget amount] = \"250.5\"", {"beta"}},
      // Dates are written in the regional short date (and time) format.
      {"[begin date] >= \"5/1/2010\"", {"Alpha", "beta"}},
      {"[begin date] > \"5/1/2010 2:00 PM\"", {"Alpha"}},
      {"[begin date] <= '12/31/2009 11:59 PM'", {"Gamma \"G\""}},
      {"[BillingInformation] = 'b-1'", {"Bare"}},
      {"[status id] = 'Active' or [budget amount] < 0", {"Alpha", "beta", "Gamma \"G\"", "O'Brien"}},
      {"([status id] = 'Active' or [budget amount] < 0) and [rate indicator] = False",
       {"beta", "Gamma \"G\""}},
      // An item without the property meets no comparison on it, but meets its negation.
      {"[status id] <> 'Active'", {"Gamma \"G\""}},
      {"not ([status id] = 'Active')", {"Bare", "Gamma \"G\""}},
      {"[status id] = ''", {}},
      {"[MessageClass] = 'ipm.activity'", {"Alpha", "Bare", "beta", "Gamma \"G\"", "O'Brien"}},
  };
  for (const auto& [filter, expected] : cases) EXPECT_EQ(Matching(filter), expected) << filter;
}

TEST_F(Filters, DatesFollowTheRegionalFormat) {
  platform::RegionalSettings uk;
  uk.sShortDate = "dd/MM/yyyy";
  uk.sTimeFormat = "HH:mm:ss";
  uk.sShortTime = "HH:mm";
  sim::SetRegionalSettings(uk);
  EXPECT_EQ(Matching("[begin date] = '03/05/2010'"), Names{"Alpha"});
  EXPECT_EQ(Matching("[begin date] = '01/05/2010 14:00'"), Names{"beta"});
}

TEST_F(Filters, RaiseOutlooksErrors) {
  auto items = folder->Items();
  // A name that is neither a standard field nor a field of the folder.
  auto unknown = RaisedBy([&] { items->Restrict("[nope] = 'x'"); });
  EXPECT_EQ(unknown.number, ol::olerr::Exception);
  EXPECT_EQ(unknown.description, "The property \"nope\" in the condition is not valid.");
  EXPECT_EQ(RaisedBy([&] { items->Find("[status id] = 'x' and [Nope] = 1"); }).description,
            "The property \"Nope\" in the condition is not valid.");
  // The body cannot be restricted on.
  EXPECT_EQ(RaisedBy([&] { items->Restrict("[Body] = 'x'"); }).number, ol::olerr::Exception);

  const std::pair<const char*, const char*> unreadable[] = {
      {"[Subject] = ", "Cannot parse condition. Error at \"\"."},
      {"[Subject] = 'a' and", "Cannot parse condition. Error at \"\"."},
      {"[Subject] 'a'", "Cannot parse condition. Error at \"'a'\"."},
      {"[begin date] > 'someday'", "Cannot parse condition. Error at \"[begin date] > 'someday'\"."},
      {"[budget amount] = 'lots'", "Cannot parse condition. Error at \"[budget amount] = 'lots'\"."},
      {"[rate indicator] = 'maybe' or [Subject] = 'x'",
       "Cannot parse condition. Error at \"[rate indicator] = 'maybe' or [Subject] = 'x'\"."},
  };
  for (const auto& [filter, text] : unreadable) {
    auto r = RaisedBy([&] { items->Restrict(filter); });
    EXPECT_EQ(r.number, ol::olerr::Exception) << filter;
    EXPECT_EQ(r.description, text) << filter;
  }
}

TEST_F(Filters, NeedTheFieldInTheFolderNotJustOnTheItem) {
  // UserProperties.Add without adding to the folder's fields: the item has the property, the
  // folder does not know it, so a filter on it is refused, as in Outlook.
  auto item = folder->Items()->Add();
  item->UserProperties()->Add("private note", ol::olText, false)->SetValue("x");
  item->Save();
  EXPECT_EQ(RaisedBy([&] { folder->Items()->Restrict("[private note] = 'x'"); }).description,
            "The property \"private note\" in the condition is not valid.");
  item->UserProperties()->Add("public note", ol::olText)->SetValue("y");
  item->Save();
  EXPECT_EQ(folder->Items()->Restrict("[public note] = 'Y'")->Count(), 1);
}

TEST_F(Filters, ValuesAreBoundNotSpliced) {
  // A value that looks like SQL stays a value.
  AddEntry(folder, "x' OR 1=1 --", {{"status id", "'); DROP TABLE items; --"}});
  EXPECT_EQ(Matching("[status id] = \"'); DROP TABLE items; --\""), Names{"x' OR 1=1 --"});
  EXPECT_EQ(Matching("[Subject] = 'x'' OR 1=1 --'"), Names{"x' OR 1=1 --"});
  EXPECT_EQ(folder->Items()->Count(), 6);
}

TEST_F(Filters, RunAsSqlOverIndexes) {
  auto restricted = folder->Items()->Restrict("[BillingInformation] = 'B-1' or [status id] = 'Closed'");
  auto sql = sim::outlook::SqlOf(*restricted);
  std::string plan;
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(sql.db, ("EXPLAIN QUERY PLAN SELECT i.id FROM " + sql.from +
                                        " WHERE " + sql.where).c_str(),
                               -1, &s, nullptr),
            SQLITE_OK);
  while (sqlite3_step(s) == SQLITE_ROW) plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))) + "\n";
  sqlite3_finalize(s);
  EXPECT_NE(plan.find("props_by_value"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("SCAN i"), std::string::npos) << plan;
}

TEST_F(Filters, FindWalksMatchesInCollectionOrder) {
  auto items = folder->Items();
  items->Sort("[budget amount]", true);
  auto first = items->Find("[status id] = 'active' or [status id] = 'closed'");
  ASSERT_TRUE(first);
  std::vector<std::string> found{first->Subject()};
  for (auto next = items->FindNext(); next; next = items->FindNext()) found.push_back(next->Subject());
  // Descending by amount; the item without an amount comes last, as Outlook puts empty last.
  EXPECT_EQ(found, (Names{"beta", "Alpha", "Gamma \"G\"", "O'Brien"}));
  EXPECT_EQ(items->FindNext(), nullptr);
  EXPECT_EQ(items->Find("[status id] = 'none'"), nullptr);
  EXPECT_EQ(items->FindNext(), nullptr);
  // Find searches within a restriction.
  auto closed = items->Restrict("[budget amount] < 200");
  EXPECT_EQ(closed->Find("[Subject] = 'beta'"), nullptr);
  ASSERT_TRUE(closed->Find("[Subject] = 'ALPHA'"));
}

// The cost lookup asks for rows whose "project id" is empty with [project id]="".
TEST_F(Filters, AnEmptyTextMatchesOnlyItemsThatHoldTheProperty) {
  AddEntry(folder, "Empty", {{"status id", ""}});
  // Outlook matches a restriction only on items that carry a value for the property: the item
  // holding "" matches, the items that never got the property do not.
  EXPECT_EQ(Matching("[status id] = \"\""), Names{"Empty"});
  EXPECT_EQ(Matching("[status id] = ''"), Names{"Empty"});
}

}  // namespace
