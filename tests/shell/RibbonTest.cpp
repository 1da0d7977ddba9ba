// The ribbon XML and callbacks of the add-in class.
#include <gtest/gtest.h>

#include "addin/shell/AddinGlobals.h"
#include "addin/shell/modSplit.h"
#include "common/modCommon.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/shell/ShellFixture.h"

namespace shelltest {
namespace {

class TestControl final : public of::IRibbonControl {
 public:
  explicit TestControl(std::string id) : id_(std::move(id)) {}
  std::string Id() const override { return id_; }
  std::string Tag() const override { return {}; }
  platform::ObjectRef Context() const override { return nullptr; }

 private:
  std::string id_;
};

class TestRibbon final : public of::IRibbonUI {
 public:
  void Invalidate() override { ++invalidated; }
  void InvalidateControl(const std::string&) override {}
  int invalidated = 0;
};

bool Visible(Connect& addin, const std::string& id) {
  return addin.InvokeByName("ribbonIsNewItemVisible", {platform::Variant(platform::ObjectRef(std::make_shared<TestControl>(id)))}).CBool();
}

TEST(RibbonXmlTest, OnlyTheTwoRibbonIdsGetText) {
  Connect addin;
  for (const char* id : {"Microsoft.Outlook.Mail.Read", "microsoft.outlook.explorer", "MICROSOFT.OUTLOOK.JOURNAL", ""})
    EXPECT_EQ(addin.GetCustomUI(id), "") << id;
  EXPECT_EQ(addin.GetCustomUI("Microsoft.Outlook.Journal"),
            "<customUI xmlns=\"http://schemas.microsoft.com/office/2006/01/customui\">\r\n<ribbon>\r\n<tabs>\r\n"
            "<tab idMso=\"TabJournal\">\r\n<group idMso=\"GroupTimer\" getVisible=\"groupWindowVisible\"/>\r\n"
            "</tab>\r\n</tabs>\r\n</ribbon>\r\n</customUI>");
}

TEST(RibbonXmlTest, ExplorerTextHasItsTwentyTwoPieces) {
  Connect addin;
  const std::string xml = addin.GetCustomUI("Microsoft.Outlook.Explorer");
  std::vector<std::string> pieces;
  for (size_t at = 0;;) {
    const size_t end = xml.find("\r\n", at);
    pieces.push_back(xml.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  ASSERT_EQ(pieces.size(), 22u);
  EXPECT_EQ(pieces[0],
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><customUI "
            "xmlns=\"http://schemas.microsoft.com/office/2009/07/customui\" onLoad=\"ribbonLoaded\">");
  EXPECT_EQ(pieces[3], "<control idQ=\"NewItem\" size=\"large\" getVisible=\"ribbonIsNewItemVisible\"/>");
  EXPECT_EQ(pieces[14],
            "<button id=\"mso_Quorvel_View_ExpenseTypes\" label=\"Expense T&amp;ypes\" onAction=\"ribbonExpenseTypes\"/>");
  EXPECT_EQ(pieces[18], "</group><group id=\"mso_Quorvel_Help\" autoScale=\"true\">");
  EXPECT_EQ(pieces[21], "</group></tab></tabs></ribbon></customUI>");
  EXPECT_EQ(xml.find("NewExpense"), std::string::npos);
}

TEST_F(ShellTest, NewGroupSwapsWithTheTimeEntryJournalFolder) {
  StartOutlook("14.0.0.7015");
  ConnectAddin();
  const struct {
    const char* folder;
    bool timeEntry;
  } cases[] = {{"\\Quorvel\\Time Entries", true}, {"\\Personal Folders\\Inbox", false},
               {"\\Personal Folders\\Journal", false}, {"\\Personal Folders\\Calendar", false}};
  // The calendar listed among the time-entry folders still shows Outlook's New Item.
  modCommon::SetDataFolderPath(modCommon::FolderKind::TimeEntries, "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
  for (const auto& c : cases) {
    sim::outlook::ShowFolder(c.folder);
    EXPECT_EQ(Visible(*addin, "mso_Quorvel_New_TimeEntry"), c.timeEntry) << c.folder;
    EXPECT_EQ(Visible(*addin, "NewItem"), !c.timeEntry) << c.folder;
  }
}

TEST_F(ShellTest, RibbonRefreshesOnFolderSwitchInOutlook14Only) {
  for (const char* version : {"14.0.0.7015", "12.0.0.6423"}) {
    StartOutlook(version);
    ConnectAddin();
    auto ribbon = std::make_shared<TestRibbon>();
    addin->InvokeByName("ribbonLoaded", {platform::Variant(platform::ObjectRef(ribbon))});
    EXPECT_EQ(modGlobals::ExplorerRibbon, ribbon);
    sim::outlook::ShowFolder("\\Quorvel\\Projects");
    EXPECT_EQ(ribbon->invalidated, std::string(version).rfind("14", 0) == 0 ? 1 : 0) << version;
    Disconnect();
    app.reset();
    sim::outlook::QuitOutlook();
  }
}

TEST_F(ShellTest, RibbonViewCommandsAndUnknownCallbacks) {
  StartOutlook("14.0.0.7015");
  ConnectAddin();
  addin->InvokeByName("ribbonExpenseTypes", {platform::Variant(platform::ObjectRef(std::make_shared<TestControl>("x")))});
  EXPECT_EQ(app->ActiveExplorer()->CurrentFolder()->FolderPath(), "\\\\Quorvel\\Expenses\\Expense Types");
  addin->InvokeByName("ribbonNewTimeEntry", {platform::Variant(platform::ObjectRef(std::make_shared<TestControl>("x")))});
  EXPECT_EQ(app->Inspectors()->Count(), 1);
  try {
    addin->InvokeByName("ribbonNoSuchThing", {});
    FAIL() << "an unknown callback raises";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.Number(), 438);
  }
}

}  // namespace
}  // namespace shelltest
