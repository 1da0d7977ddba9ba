// The classic menu of an explorer window (Outlook versions other than 14).
#include <gtest/gtest.h>

#include "addin/shell/AddinGlobals.h"
#include "addin/shell/clsExplWrap.h"
#include "addin/shell/modCommandBars.h"
#include "common/modCommon.h"
#include "platform/Windows.h"
#include "sim/office/OfficeHost.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/shell/ShellFixture.h"

namespace shelltest {
namespace {

std::shared_ptr<of::CommandBarPopup> PopupAt(ol::Explorer& explorer, int32_t position) {
  return std::dynamic_pointer_cast<of::CommandBarPopup>(
      explorer.CommandBars()->ActiveMenuBar()->Controls()->Item(position));
}

int CountCaption(ol::Explorer& explorer, const std::string& caption) {
  auto controls = explorer.CommandBars()->ActiveMenuBar()->Controls();
  int n = 0;
  for (int32_t i = 1; i <= controls->Count(); ++i) n += controls->Item(i)->Caption() == caption;
  return n;
}

TEST_F(ShellTest, MenuHoldsElevenItemsAndTwoHelpItems) {
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  auto explorer = app->ActiveExplorer();
  auto popup = PopupAt(*explorer, 4);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Caption(), "Quor&vel");
  auto items = popup->Controls();
  ASSERT_EQ(items->Count(), 11);
  const struct {
    const char* caption;
    const char* tag;
    of::MsoButtonStyle style;
    bool group;
  } rows[] = {{"New T&ime Entry", "New Time Entry", of::msoButtonCaption, false},
              {"New E&xpense", "New Expense", of::msoButtonCaption, false},
              {"&Time Entries", "Time Entries", of::msoButtonIconAndCaption, true},
              {"&Expenses", "Expenses", of::msoButtonIconAndCaption, false},
              {"&Reports", "Reports", of::msoButtonCaption, true},
              {"&Projects", "Projects", of::msoButtonCaption, true},
              {"&Activities", "Activities", of::msoButtonCaption, false},
              {"&Employees", "Employees", of::msoButtonCaption, false},
              {"Expense &Types", "Expense Types", of::msoButtonCaption, false},
              {"&Rates", "Rates", of::msoButtonCaption, false},
              {"&Options...", "Options", of::msoButtonCaption, true}};
  for (int32_t i = 1; i <= 11; ++i) {
    auto b = std::dynamic_pointer_cast<of::CommandBarButton>(items->Item(i));
    const auto& r = rows[i - 1];
    EXPECT_EQ(b->Caption(), r.caption);
    EXPECT_EQ(b->Tag(), r.tag);
    EXPECT_EQ(b->Parameter(), r.tag);
    EXPECT_EQ(b->TooltipText(), r.tag);
    EXPECT_EQ(b->Style(), r.style) << r.caption;
    EXPECT_EQ(b->BeginGroup(), r.group) << r.caption;
    EXPECT_EQ(b->OnAction(), "<!>");
  }
  EXPECT_EQ(std::dynamic_pointer_cast<of::CommandBarButton>(items->Item(3))->FaceId(), 7262);
  auto help = std::dynamic_pointer_cast<of::CommandBarPopup>(
      explorer->CommandBars()->ActiveMenuBar()->FindControl(std::nullopt, of::kHelpMenuId));
  auto helpItem = std::dynamic_pointer_cast<of::CommandBarButton>(help->Controls()->Item(2));
  EXPECT_EQ(helpItem->Caption(), "&Quorvel Help");
  EXPECT_EQ(helpItem->FaceId(), 984);
  auto helpItems = help->Controls();
  EXPECT_EQ(helpItems->Item(helpItems->Count())->Caption(), "About Q&uorvel");
}

TEST_F(ShellTest, AnEarlierPopupIsReplacedAndActivationBuildsNothingMore) {
  StartOutlook("11.0.0.8312");
  auto explorer = app->ActiveExplorer();
  explorer->CommandBars()->ActiveMenuBar()->Controls()->Add(of::msoControlPopup, 1, {}, 2, true)->SetCaption(
      "Quor&vel");
  ConnectAddin();
  EXPECT_EQ(CountCaption(*explorer, "Quor&vel"), 1);
  EXPECT_EQ(PopupAt(*explorer, 4)->Caption(), "Quor&vel");
  sim::outlook::OpenExplorer();
  explorer->Activate();
  EXPECT_EQ(CountCaption(*explorer, "Quor&vel"), 1);
  EXPECT_EQ(PopupAt(*explorer, 4)->Controls()->Count(), 11);
}

TEST_F(ShellTest, Outlook14BuildsNoMenu) {
  StartOutlook("14.0.0.7015");
  ConnectAddin();
  EXPECT_EQ(CountCaption(*app->ActiveExplorer(), "Quor&vel"), 0);
  EXPECT_FALSE(modGlobals::colExplWrap.Item(1)->MenuButton(0));
}

// The captions come from the [Menu] section of the user's localization file; a key the file
// lacks keeps its built-in caption, and each command stays tied to its button's tag.
TEST_F(ShellTest, MenuCaptionsComeFromTheLocalizationFile) {
  namespace win = platform::win;
  const std::string folder = "C:\\Program Files\\Nordavex\\Quorvel\\";
  ASSERT_TRUE(win::CreateDirectoryTree(folder + "localization"));
  win::WriteFile(folder + "localization\\deutsch.ini",
                 "[Menu]\r\nNew Time Entry=Neuer &Zeiteintrag\r\nNew Expense=Neue &Ausgabe\r\n"
                 "Time Entries=&Zeiteintr\xC3\xA4ge\r\nExpenses=A&usgaben\r\nReports=&Berichte\r\n"
                 "Projects=&Projekte\r\nActivities=&T\xC3\xA4tigkeiten\r\nEmployees=&Mitarbeiter\r\n"
                 "Expense Types=Ausgaben&arten\r\nOptions=&Optionen...\r\nHelp=&Quorvel-Hilfe\r\n"
                 "About=\xC3\x9C&ber Quorvel\r\n");
  win::HKEY key;
  ASSERT_EQ(win::RegCreateKeyEx(win::Hive::LocalMachine, "SOFTWARE\\Nordavex\\Quorvel", win::KEY_ALL_ACCESS, key),
            win::ERROR_SUCCESS);
  win::RegSetValueEx(key, "AppPath", win::REG_SZ, win::RegSzBytes(folder));
  win::RegCloseKey(key);
  ASSERT_EQ(win::RegCreateKeyEx(win::Hive::CurrentUser, "SOFTWARE\\Nordavex\\Quorvel", win::KEY_ALL_ACCESS, key),
            win::ERROR_SUCCESS);
  win::RegSetValueEx(key, "Language", win::REG_SZ, win::RegSzBytes("deutsch"));
  win::RegCloseKey(key);
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  auto explorer = app->ActiveExplorer();
  auto items = PopupAt(*explorer, 4)->Controls();
  ASSERT_EQ(items->Count(), 11);
  const std::pair<const char*, const char*> rows[] = {
      {"Neuer &Zeiteintrag", "New Time Entry"}, {"Neue &Ausgabe", "New Expense"},
      {"&Zeiteintr\xC3\xA4ge", "Time Entries"},  {"A&usgaben", "Expenses"},
      {"&Berichte", "Reports"},                 {"&Projekte", "Projects"},
      {"&T\xC3\xA4tigkeiten", "Activities"},      {"&Mitarbeiter", "Employees"},
      {"Ausgaben&arten", "Expense Types"},      {"&Rates", "Rates"},  // not in the file
      {"&Optionen...", "Options"}};
  for (int32_t i = 1; i <= 11; ++i) {
    EXPECT_EQ(items->Item(i)->Caption(), rows[i - 1].first);
    EXPECT_EQ(std::dynamic_pointer_cast<of::CommandBarButton>(items->Item(i))->Tag(), rows[i - 1].second);
  }
  auto help = std::dynamic_pointer_cast<of::CommandBarPopup>(
      explorer->CommandBars()->ActiveMenuBar()->FindControl(std::nullopt, of::kHelpMenuId));
  EXPECT_EQ(help->Controls()->Item(2)->Caption(), "&Quorvel-Hilfe");
  EXPECT_EQ(help->Controls()->Item(help->Controls()->Count())->Caption(), "\xC3\x9C&ber Quorvel");
  sim::office::ClickMenu(*explorer->CommandBars(), {"Quor&vel", "&Projekte"});
  EXPECT_EQ(explorer->CurrentFolder()->FolderPath(), "\\\\Quorvel\\Projects");
}

TEST_F(ShellTest, ViewCommandsShowTheFolderInTheActiveExplorer) {
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  sim::office::ClickMenu(*app->ActiveExplorer()->CommandBars(), {"Quor&vel", "Projects"});
  EXPECT_EQ(app->ActiveExplorer()->CurrentFolder()->FolderPath(), "\\\\Quorvel\\Projects");
  // A second window: a command of the first shows the folder in the active (second) one.
  auto first = app->ActiveExplorer();
  sim::outlook::OpenExplorer();
  modGlobals::colExplWrap.Item(1)->objMenuRates_Click();
  EXPECT_EQ(app->ActiveExplorer()->CurrentFolder()->FolderPath(), "\\\\Quorvel\\Rates");
  EXPECT_EQ(first->CurrentFolder()->FolderPath(), "\\\\Quorvel\\Projects");
}

TEST_F(ShellTest, OneClickWithTwoExplorersMakesOneItem) {
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  sim::outlook::OpenExplorer();
  sim::office::ClickMenu(*app->ActiveExplorer()->CommandBars(), {"Quor&vel", "New Expense"});
  EXPECT_EQ(app->Inspectors()->Count(), 1);
}

TEST_F(ShellTest, AMissingDataFolderIsLoggedAndTheExplorerStays) {
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  auto folder = app->ActiveExplorer()->CurrentFolder()->FolderPath();
  modCommon::SetDataFolderPath(modCommon::FolderKind::Rates, "\\Quorvel\\Nowhere");
  modGlobals::colExplWrap.Item(1)->objMenuRates_Click();
  EXPECT_EQ(app->ActiveExplorer()->CurrentFolder()->FolderPath(), folder);
  EXPECT_EQ(Logged("objMenuRates_Click"), 1);
}

TEST_F(ShellTest, AButtonBuilderSkipsWhatFails) {
  StartOutlook("11.0.0.8312");
  EXPECT_FALSE(modCommandBars::AddCommandBarButton("x", nullptr, "C", "P", "T", 1, false, 2, 0));
  auto popup = std::dynamic_pointer_cast<of::CommandBarPopup>(
      app->ActiveExplorer()->CommandBars()->ActiveMenuBar()->Controls()->Add(of::msoControlPopup, 1, {}, 1, true));
  // A position past the end cannot be added to: nothing comes back, nothing raises.
  EXPECT_FALSE(modCommandBars::AddCommandBarButton("x", popup, "C", "P", "T", 1, false, 2, 9));
  auto b = modCommandBars::AddCommandBarButton("Quorvel.Connect", popup, "C", "P", "T", 5, true, 3, 0);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->OnAction(), "<!Quorvel.Connect>");
  EXPECT_EQ(b->FaceId(), 5);
}

}  // namespace
}  // namespace shelltest
