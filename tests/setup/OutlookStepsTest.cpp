// The steps that start Outlook by automation: the data store's removal, the version record
// and the uninstall feedback.
#include <gtest/gtest.h>

#include "platform/Com.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"
#include "setup/init/modInit.h"
#include "sim/outlook/ApplicationImpl.h"
#include "sim/outlook/Installation.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/outlook/Profile.h"
#include "sim/windows/ComRegistry.h"
#include "sim/windows/RegistryValues.h"
#include "sim/windows/Sandbox.h"
#include "tests/setup/SetupTestSupport.h"

namespace {

namespace ol = platform::outlook;
namespace win = platform::win;
using setuptest::SetupTest;
using Names = std::vector<std::string>;

const std::string kProduct = "Software\\Nordavex\\Quorvel";

std::shared_ptr<ol::NameSpace> Session() {
  return platform::CreateObjectAs<ol::Application>("Outlook.Application")->GetNamespace("MAPI");
}

Names StoreNames() {
  Names names;
  auto folders = Session()->Folders();
  for (int32_t i = 1; i <= folders->Count(); ++i) names.push_back(folders->Item(i)->Name());
  return names;
}

// Adds one store per name after the default "Personal Folders".
void AddStores(const Names& names) {
  win::CreateDirectoryTree("C:\\Data");
  auto ns = Session();
  for (size_t i = 0; i < names.size(); ++i) {
    ns->AddStore("C:\\Data\\store" + std::to_string(i) + ".pst");
    ns->Folders()->Item(static_cast<int32_t>(i) + 2)->SetName(names[i]);
  }
}

class DataStore : public SetupTest {};

TEST_F(DataStore, OnlyStoresNamedExactlyQuorvelAreRemoved) {
  AddStores({"Archive", "Quorvel", "quorvel"});
  modInit::RemoveFolder();
  EXPECT_EQ(StoreNames(), (Names{"Personal Folders", "Archive", "quorvel"}));
  // The store's file stays on disk; Outlook was ended afterwards.
  EXPECT_TRUE(win::FileExists("C:\\Data\\store1.pst"));
  EXPECT_EQ(slept(), 500u);
}

TEST_F(DataStore, AdjacentQuorvelStoresAreAllRemovedInOneRun) {
  AddStores({"Quorvel", "Quorvel", "Quorvel", "Other", "Quorvel"});
  modInit::RemoveFolder();
  EXPECT_EQ(StoreNames(), (Names{"Personal Folders", "Other"}));
  EXPECT_EQ((*sim::outlook::profile::ReadStores()).size(), 2u);
}

TEST_F(DataStore, WithoutOutlookNothingIsRemovedAndOutlookIsStillEnded) {
  AddStores({"Quorvel"});
  sim::outlook::SetInstalledVersion("");
  modInit::RemoveFolder();
  EXPECT_EQ(slept(), 500u);
  sim::outlook::SetInstalledVersion("14");
  EXPECT_EQ(StoreNames(), (Names{"Personal Folders", "Quorvel"}));
}

// An Outlook whose Version cannot be read.
class BrokenOutlook : public ol::Application {
 public:
  std::string Name() const override { return "Outlook"; }
  std::string Version() const override { throw platform::ComError::Vb(platform::errnum::NotSupported); }
  std::shared_ptr<ol::NameSpace> GetNamespace(const std::string&) override { return nullptr; }
  std::shared_ptr<ol::NameSpace> Session() override { return nullptr; }
  std::shared_ptr<ol::Explorers> Explorers() override { return nullptr; }
  std::shared_ptr<ol::Inspectors> Inspectors() override { return nullptr; }
  std::shared_ptr<ol::Explorer> ActiveExplorer() override { return nullptr; }
  std::shared_ptr<ol::Inspector> ActiveInspector() override { return nullptr; }
  std::shared_ptr<ol::Item> CreateItem(ol::OlItemType) override { return nullptr; }
  void Quit() override {}
};

// Replaces what a ProgID creates for one test, then restores the factory it replaced.
class ProgIdOverride {
 public:
  ProgIdOverride(const std::string& progId, sim::ObjectFactory factory)
      : progId_(progId), previous_(sim::RegisterProgId(progId, std::move(factory))) {}
  ~ProgIdOverride() {
    if (previous_) sim::RegisterProgId(progId_, std::move(previous_));
    else sim::UnregisterProgId(progId_);
  }

 private:
  std::string progId_;
  sim::ObjectFactory previous_;
};

platform::ObjectRef NoObject() { throw platform::ComError::Vb(platform::errnum::CantCreateObject); }

class OutlookVersion : public SetupTest {};

TEST_F(OutlookVersion, RecordsTheReleaseOfTheInstalledOutlook) {
  const std::pair<const char*, const char*> cases[] = {
      {"14", "2010"},          {"12", "2007"}, {"11", "2003"}, {"10", "XP"}, {"9", "2000"},
      {"15.0.0.4420", "2007"},  // a later release falls under "anything else"
      {"95.1.0.0", "2007"},     // "9" followed by another digit is not Outlook 2000
      {"", "2007"},             // no Outlook at all
  };
  for (const auto& [installed, release] : cases) {
    SCOPED_TRACE(installed);
    sim::outlook::SetInstalledVersion(installed);
    sim::outlook::QuitOutlook();  // the next automation call starts the installed Outlook
    modInit::CheckOutlook();
    EXPECT_EQ(UserValue(kProduct, "Version_Outlook"), release);
  }
  EXPECT_EQ(modInit::ReleaseName("9.0.0.2711"), "2000");
  EXPECT_EQ(modInit::ReleaseName("9"), "2007");
  EXPECT_EQ(modInit::ReleaseName(""), "2007");
}

TEST_F(OutlookVersion, AVersionThatCannotBeReadRecords2007) {
  sim::reg::PutString(win::Hive::CurrentUser, kProduct, "Version_Outlook", "2010");
  ProgIdOverride plain("Outlook.Application",
                       [] { return std::static_pointer_cast<platform::IDispatch>(std::make_shared<BrokenOutlook>()); });
  modInit::CheckOutlook();
  EXPECT_EQ(UserValue(kProduct, "Version_Outlook"), "2007");
}

class Feedback : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    sim::reg::PutString(win::Hive::LocalMachine, kProduct, modInit::FeedbackPageSetting,
                        "https://www.nordavex.com/feedback.shtml");
  }
  static std::string Question(const char* answer) {
    return std::string("msgbox \"Uninstall\" \"Would you fill out an uninstall feedback online "
                       "form?\" [YesNo Information] -> ") + answer;
  }
};

TEST_F(Feedback, YesOpensThePageWithTheFullOutlookVersion) {
  sim::Sandbox::QueueAnswer("Yes");
  modInit::Feedback();
  EXPECT_EQ(shown(), (Names{Question("Yes"),
                            "shell Open \"https://www.nordavex.com/feedback.shtml?of=14.0.0.7015\""}));
}

TEST_F(Feedback, NoOpensNothing) {
  sim::Sandbox::QueueAnswer("No");
  modInit::Feedback();
  EXPECT_EQ(shown(), Names{Question("No")});
}

TEST_F(Feedback, TheCodeNamesTheProgIdThatAnswered) {
  // Only the versioned ProgID answers: the code is its number and "U".
  {
    ProgIdOverride plain("Outlook.Application", NoObject);
    sim::Sandbox::QueueAnswer("Yes");
    modInit::Feedback();
  }
  // No Outlook at all: the question is still asked, the code is empty.
  sim::outlook::SetInstalledVersion("");
  sim::Sandbox::QueueAnswer("Yes");
  modInit::Feedback();
  EXPECT_EQ(shown(), (Names{Question("Yes"), "shell Open \"https://www.nordavex.com/feedback.shtml?of=14U\"",
                            Question("Yes"), "shell Open \"https://www.nordavex.com/feedback.shtml?of=\""}));
}

TEST_F(Feedback, OnlyAWebAddressIsOpened) {
  // A shell "Open" of any other text could start a program.
  for (const char* setting : {"C:\\Windows\\System32\\calc.exe", "file:///C:/Windows/win.ini",
                              "javascript:alert(1)", "https://", "http:///path",
                              "https://evil.example/\" --flag", ""}) {
    SCOPED_TRACE(setting);
    clearTranscript();
    sim::reg::PutString(win::Hive::LocalMachine, kProduct, modInit::FeedbackPageSetting, setting);
    sim::Sandbox::QueueAnswer("Yes");
    modInit::Feedback();
    EXPECT_EQ(shown(), Names{Question("Yes")});
  }
  sim::reg::PutString(win::Hive::LocalMachine, kProduct, modInit::FeedbackPageSetting,
                      "HTTP://feedback.nordavex.com/feedback.shtml");
  clearTranscript();
  sim::Sandbox::QueueAnswer("Yes");
  modInit::Feedback();
  EXPECT_EQ(shown().back(), "shell Open \"HTTP://feedback.nordavex.com/feedback.shtml?of=14.0.0.7015\"");
}

}  // namespace
