// The add-in's connection and lifecycle against the stand-in Outlook.
#include <gtest/gtest.h>

#include "addin/shell/AddinGlobals.h"
#include "addin/shell/clsExplWrap.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/shell/ShellFixture.h"

namespace shelltest {
namespace {

TEST_F(ShellTest, ConnectionSetsTheGlobalsAndWrapsTheFirstExplorer) {
  StartOutlook("11.0.0.8312");
  const int32_t firstKey = modGlobals::WrapperKeyCounter;
  ConnectAddin();
  EXPECT_EQ(record->object, addin);
  EXPECT_TRUE(addin->Initialized());
  EXPECT_EQ(modGlobals::OutlookApp, app);
  EXPECT_TRUE(modGlobals::MapiNameSpace);
  EXPECT_EQ(modGlobals::OutlookVersion, 11);
  EXPECT_EQ(modGlobals::ReportsConnection,
            "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\reports.mdb;");
  EXPECT_EQ(modGlobals::TempConnection,
            "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\temp.mdb;");
  ASSERT_EQ(modGlobals::colExplWrap.Count(), 1);
  EXPECT_EQ(modGlobals::colExplWrap.Item(std::to_string(firstKey))->Key(), firstKey);
  EXPECT_EQ(modGlobals::WrapperKeyCounter, firstKey + 1);
}

TEST_F(ShellTest, VersionTextGivesTheMajorVersion) {
  const struct {
    const char* version;
    int32_t major;
  } cases[] = {{"9.0.0.2711", 9}, {"10.0.0.6626", 10}, {"11.0.0.8312", 11}, {"12.0.0.6423", 12},
               {"14.0.0.7015", 14}, {"15.0.0.4420", 12}, {"8.0.0.1", 12}};
  for (const auto& c : cases) {
    StartOutlook(c.version);
    ConnectAddin();
    EXPECT_EQ(modGlobals::OutlookVersion, c.major) << c.version;
    Disconnect();
    app.reset();
    sim::outlook::QuitOutlook();
  }
}

TEST_F(ShellTest, WithoutAnExplorerTheFirstNewExplorerInitialises) {
  StartOutlook("11.0.0.8312", false);
  ConnectAddin();
  EXPECT_EQ(record->object, addin);
  EXPECT_FALSE(addin->Initialized());
  EXPECT_FALSE(modGlobals::OutlookApp);
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 0);

  sim::outlook::OpenExplorer();
  EXPECT_TRUE(addin->Initialized());
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 1);
  // The Inspectors collection is hooked: a new item window sets the timer-group flag.
  EXPECT_FALSE(addin->TimerGroupVisible());
  sim::outlook::NewItemIn("\\Quorvel\\Time Entries", "IPM.Activity");
  EXPECT_TRUE(addin->TimerGroupVisible());

  // A second explorer is wrapped; initialisation does not run again.
  sim::outlook::OpenExplorer();
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 2);
}

TEST_F(ShellTest, TimerGroupHidesForTheAddinsOwnClasses) {
  StartOutlook("12.0.0.6423");
  ConnectAddin();
  sim::outlook::NewItemIn("\\Quorvel\\Projects", "IPM.Activity.Project");
  EXPECT_FALSE(addin->TimerGroupVisible());
  sim::outlook::NewItemIn("\\Quorvel\\Time Entries", "IPM.Activity");
  EXPECT_TRUE(addin->TimerGroupVisible());
}

TEST_F(ShellTest, ClosingTheLastExplorerShutsDownUnlessAnItemWindowIsOpen) {
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  sim::outlook::NewItemIn("\\Quorvel\\Time Entries", "IPM.Activity");
  app->ActiveExplorer()->Close();
  EXPECT_FALSE(addin->ShutDown());  // an item window is still open
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 1);
  sim::outlook::CloseActiveItem(ol::olDiscard);
  Disconnect();
  EXPECT_TRUE(addin->ShutDown());
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 0);
  EXPECT_FALSE(modGlobals::OutlookApp);
}

TEST_F(ShellTest, ClosingTheTrackedExplorerMovesTrackingAndTheLastOneShutsDown) {
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  auto first = app->ActiveExplorer();
  sim::outlook::OpenExplorer();  // tracked now
  auto second = app->ActiveExplorer();
  first->Close();  // not tracked: nothing happens
  EXPECT_FALSE(addin->ShutDown());
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 2);
  second->Close();  // the last window: Outlook has no active explorer inside its Close
  EXPECT_TRUE(addin->ShutDown());
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 0);
  // Later windows raise nothing in the add-in.
  sim::outlook::OpenExplorer();
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 0);
}

TEST_F(ShellTest, AReconnectionStartsAfreshAndKeysGoOn) {
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  const int32_t next = modGlobals::WrapperKeyCounter;
  Disconnect();
  Disconnect();  // a second disconnection does nothing
  EXPECT_TRUE(addin->ShutDown());
  ConnectAddin();
  EXPECT_TRUE(modGlobals::colExplWrap.Contains(std::to_string(next)));
  EXPECT_EQ(modGlobals::WrapperKeyCounter, next + 1);
}

TEST_F(ShellTest, NoAddinRecordShutsDownAtOnce) {
  StartOutlook("11.0.0.8312");
  addin = std::make_shared<Connect>();
  std::vector<platform::Variant> custom;
  addin->OnConnection(app, of::ext_cm_Startup, nullptr, custom);
  EXPECT_TRUE(addin->ShutDown());
  EXPECT_EQ(modGlobals::colExplWrap.Count(), 0);
}

}  // namespace
}  // namespace shelltest
