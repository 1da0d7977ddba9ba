// Outlook loading COM add-ins from their registration, driving their lifecycle, menus, ribbons
// and task panes, with the test server libraries libqtest_addin.so and libqtest_pane.so.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ComServer.h"
#include "platform/Office.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"
#include "sim/office/InprocServer.h"
#include "sim/office/OfficeHost.h"
#include "sim/office/RegistryText.h"
#include "sim/office/TaskPanes.h"
#include "sim/outlook/Installation.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/ScriptActions.h"
#include "platform/Ui.h"
#include "tests/addin_loading/TestClasses.h"
#include "tests/support/TestSandbox.h"

namespace {

namespace ol = platform::outlook;
namespace of = platform::office;
namespace win = platform::win;
using Names = std::vector<std::string>;
using sim::office::ReadRegistryDword;
using sim::office::ReadRegistryText;

const std::string kAddins = "Software\\Microsoft\\Office\\Outlook\\Addins\\";
const std::string kSystem = "C:\\Windows\\System32\\";

int32_t RaisedNumber(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ComError& e) {
    return e.Number();
  }
  return 0;
}

class AddinLoading : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // The test servers are placed on the machine, as an installer places its libraries.
    for (const char* library : {QTEST_ADDIN_LIBRARY, QTEST_PANE_LIBRARY})
      std::filesystem::copy_file(library, host(kSystem + std::filesystem::path(library).filename().string()));
    sim::office::RegisterServer("libqtest_addin.so");
    sim::office::RegisterServer("libqtest_pane.so");
  }
  void TearDown() override {
    Quit();
    SandboxTest::TearDown();
  }

  void Start(const std::string& version) {
    sim::outlook::SetInstalledVersion(version);
    clearTranscript();
    app = sim::office::StartOutlookWithAddins();
  }
  void Quit() {
    sim::office::QuitOutlookWithAddins(app);
    app.reset();
  }

  // Registers an add-in for the user as Outlook's setup does.
  static void RegisterAddin(const std::string& progId, uint32_t loadBehavior) {
    sim::office::WriteRegistryDword(win::Hive::CurrentUser, kAddins + progId, "LoadBehavior", loadBehavior);
  }
  static std::optional<uint32_t> LoadBehavior(const std::string& progId) {
    return ReadRegistryDword(win::Hive::CurrentUser, kAddins + progId, "LoadBehavior");
  }

  std::shared_ptr<of::COMAddIn> AddIn(const std::string& progId) {
    for (const auto& a : sim::office::ComAddIns())
      if (a->ProgId() == progId) return a;
    return nullptr;
  }
  // What the transcript holds from a line on: the lines that begin with one of the prefixes.
  Names Lines(std::initializer_list<const char*> prefixes = {"QTest", "Outlook"}) const {
    Names out;
    for (const auto& l : transcript())
      for (const char* p : prefixes)
        if (l.rfind(p, 0) == 0) {
          out.push_back(l);
          break;
        }
    return out;
  }
  bool Said(const std::string& line) const {
    return std::find(transcript().begin(), transcript().end(), line) != transcript().end();
  }
  std::shared_ptr<of::CommandBar> MenuBar() { return app->ActiveExplorer()->CommandBars()->ActiveMenuBar(); }
  static Names Captions(const std::shared_ptr<of::CommandBarControls>& controls) {
    Names names;
    for (int32_t i = 1; i <= controls->Count(); ++i) names.push_back(controls->Item(i)->Caption());
    return names;
  }
  static of::IDispatchByName& ByName(const platform::ObjectRef& o) {
    auto d = std::dynamic_pointer_cast<of::IDispatchByName>(o);
    if (!d) throw std::runtime_error("no dispatch interface");
    return *d;
  }

  std::shared_ptr<ol::Application> app;
};

TEST_F(AddinLoading, RegistrationNamesTheLibraryUnderItsProgIdAndClassId) {
  auto hkcr = win::Hive::ClassesRoot;
  EXPECT_EQ(ReadRegistryText(hkcr, "QTest.Connect\\CLSID", ""), qtest::kConnectClsid);
  const std::string classKey = std::string("CLSID\\") + qtest::kConnectClsid;
  EXPECT_EQ(ReadRegistryText(hkcr, classKey + "\\ProgID", ""), "QTest.Connect");
  // A bare name is found in the system folder and registered by its Windows path.
  EXPECT_EQ(ReadRegistryText(hkcr, classKey + "\\InprocServer32", ""), kSystem + "libqtest_addin.so");
  EXPECT_EQ(ReadRegistryText(hkcr, classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(LoadBehavior("QTest.Connect"), 3u);

  // One on the sandbox's drive by its Windows path, which the loader maps back.
  const std::string dll = "C:\\Program Files\\QTest\\qtest_pane.dll";
  std::filesystem::create_directories(std::filesystem::path(host(dll)).parent_path());
  std::filesystem::copy_file(QTEST_PANE_LIBRARY, host(dll));
  sim::office::RegisterServer(host(dll));
  EXPECT_EQ(ReadRegistryText(hkcr, std::string("CLSID\\") + qtest::kPaneClsid + "\\InprocServer32", ""), dll);
  auto pane = sim::office::CreateRegisteredObject("qtest.pane");
  EXPECT_EQ(ByName(pane).InvokeByName("Caption", {}).CStr(), "QTest pane");

  sim::office::UnregisterServer("libqtest_addin.so");
  EXPECT_FALSE(ReadRegistryText(hkcr, "QTest.Connect\\CLSID", ""));
  EXPECT_FALSE(ReadRegistryText(hkcr, classKey + "\\InprocServer32", ""));
  EXPECT_FALSE(LoadBehavior("QTest.Connect"));
  try {
    sim::office::CreateRegisteredObject("QTest.Connect");
    ADD_FAILURE() << "created an unregistered class";
  } catch (const sim::office::ServerLoadError& e) {
    EXPECT_EQ(e.Number(), platform::errnum::CantCreateObject);
    EXPECT_EQ(e.Reason(), "the class QTest.Connect is not registered");
  }
  EXPECT_THROW(sim::office::RegisterServer("/nowhere/libnothing.so"), sim::office::ServerLoadError);
}

TEST_F(AddinLoading, ALibraryOffTheMachinesDriveIsNeverLoaded) {
  // Directly, and through a link on the drive that leads out of it.
  const std::string outside = std::filesystem::weakly_canonical(QTEST_ADDIN_LIBRARY).string();
  std::filesystem::create_symlink(outside, host("C:\\Users\\user\\Documents\\linked.dll"));
  for (const std::string& library : {outside, std::string("C:\\Users\\user\\Documents\\linked.dll"),
                                    host("C:\\Users\\user\\Documents\\linked.dll")}) {
    try {
      sim::office::RegisterServer(library);
      ADD_FAILURE() << "registered " << library;
    } catch (const sim::office::ServerLoadError& e) {
      EXPECT_EQ(e.Reason(), "the library " + library + " is not on the machine's drive");
    }
  }
  EXPECT_FALSE(::dlopen(outside.c_str(), RTLD_NOW | RTLD_NOLOAD));
  // A class registered with a host path is not loaded either.
  sim::office::WriteRegistryText(win::Hive::ClassesRoot, std::string("CLSID\\") + qtest::kConnectClsid + "\\InprocServer32",
                                 "", outside);
  EXPECT_THROW(sim::office::CreateRegisteredObject("QTest.Connect"), sim::office::ServerLoadError);
  EXPECT_FALSE(::dlopen(outside.c_str(), RTLD_NOW | RTLD_NOLOAD));
}

TEST_F(AddinLoading, OutlookConnectsTheAddinWhichBuildsItsMenuAndHearsItsClicks) {
  Start("11");
  EXPECT_EQ(Lines(), (Names{"QTest: OnConnection mode 1, 1 explorer(s)",
                            "Outlook: explorer opened \\\\Personal Folders\\Inbox", "QTest: OnStartupComplete"}));
  auto addin = AddIn("QTest.Connect");
  ASSERT_TRUE(addin);
  EXPECT_TRUE(addin->Connect());
  EXPECT_EQ(addin->Description(), "QTest add-in");
  EXPECT_EQ(addin->Guid(), qtest::kConnectClsid);
  EXPECT_TRUE(std::dynamic_pointer_cast<of::IDTExtensibility2>(addin->Object()));

  EXPECT_EQ(Captions(MenuBar()->Controls()),
            (Names{"&File", "&Edit", "&View", "Q&Test", "&Go", "&Tools", "&Actions", "&Help"}));
  auto help = std::dynamic_pointer_cast<of::CommandBarPopup>(MenuBar()->FindControl(std::nullopt, of::kHelpMenuId));
  EXPECT_EQ(Captions(help->Controls()),
            (Names{"Microsoft Office Outlook &Help", "QTest &Help", "&About Microsoft Office Outlook"}));

  clearTranscript();
  sim::office::ClickMenu(*app->ActiveExplorer()->CommandBars(), {"QTest", "Hello"});
  sim::office::ClickMenu(*app->ActiveExplorer()->CommandBars(), {"Q&Test", "New Journal Entry"});
  EXPECT_EQ(Lines(), (Names{"QTest: hello from the menu", "Outlook: inspector opened IPM.Activity \"\""}));

  clearTranscript();
  Quit();
  EXPECT_EQ(Lines(), (Names{"Outlook: inspector closed IPM.Activity \"\"",
                            "Outlook: explorer closed \\\\Personal Folders\\Inbox", "QTest: OnBeginShutdown",
                            "QTest: OnDisconnection mode 0"}));
  EXPECT_FALSE(addin->Connect());
  EXPECT_FALSE(addin->Object());
  EXPECT_TRUE(sim::office::ComAddIns().empty());
  EXPECT_EQ(sim::outlook::RunningOutlook(), nullptr);

  // The menu's controls were temporary: Outlook without the add-in shows none of them.
  RegisterAddin("QTest.Connect", 2);
  Start("11");
  EXPECT_EQ(Captions(MenuBar()->Controls()), (Names{"&File", "&Edit", "&View", "&Go", "&Tools", "&Actions", "&Help"}));
  EXPECT_FALSE(AddIn("QTest.Connect")->Connect());
  EXPECT_EQ(Lines({"QTest"}), Names{});
}

TEST_F(AddinLoading, FaultyAddinsAreReportedAndDisabledWhileOutlookGoesOn) {
  RegisterAddin("QTest.Faulty", 3);
  RegisterAddin("QTest.Missing", 3);
  RegisterAddin("QTest.Plain", 3);
  RegisterAddin("QTest.Gone", 3);
  sim::office::WriteRegistryText(win::Hive::ClassesRoot, "QTest.Gone\\CLSID", "", "{00000000-0000-0000-0000-00000000DEAD}");
  sim::office::WriteRegistryText(win::Hive::ClassesRoot, "CLSID\\{00000000-0000-0000-0000-00000000DEAD}\\InprocServer32",
                                 "", "/nowhere/libgone.so");
  Start("11");
  EXPECT_EQ(Lines(),
            (Names{"QTest: OnConnection mode 1, 1 explorer(s)",
                   "Outlook: the add-in QTest.Faulty failed in OnConnection: The add-in cannot start. (error "
                   "-2147467259); it was disabled",
                   "Outlook: the add-in QTest.Gone could not be loaded: the library /nowhere/libgone.so is not on "
                   "the machine's drive; it was disabled",
                   "Outlook: the add-in QTest.Missing could not be loaded: the class QTest.Missing is not "
                   "registered; it was disabled",
                   "Outlook: the add-in QTest.Plain could not be loaded: it is not a COM add-in (no "
                   "IDTExtensibility2); it was disabled",
                   "Outlook: explorer opened \\\\Personal Folders\\Inbox", "QTest: OnStartupComplete"}));
  for (const char* p : {"QTest.Faulty", "QTest.Missing", "QTest.Plain", "QTest.Gone"}) {
    EXPECT_EQ(LoadBehavior(p), 2u) << p;
    EXPECT_FALSE(AddIn(p)->Connect()) << p;
  }
  EXPECT_EQ(LoadBehavior("QTest.Connect"), 3u);
  EXPECT_TRUE(AddIn("QTest.Connect")->Connect());
  clearTranscript();
  Quit();
  EXPECT_FALSE(Said("QTest: Faulty disconnected"));
  EXPECT_TRUE(Said("QTest: OnDisconnection mode 0"));
}

TEST_F(AddinLoading, LoadBehaviorDecidesWhichAddinsConnectAtStart) {
  struct Case {
    std::optional<uint32_t> loadBehavior;
    bool connected;
    std::optional<uint32_t> after;
  };
  const Case cases[] = {
      {0, false, 0}, {1, false, 1}, {2, false, 2}, {3, true, 3},
      {8, false, 8}, {9, false, 9},
      {16, true, 9},  // connected the first time, then loaded on demand
      {std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases) {
    win::RegDeleteTree(win::Hive::CurrentUser, kAddins + "QTest.Connect");
    if (c.loadBehavior)
      RegisterAddin("QTest.Connect", *c.loadBehavior);
    else
      sim::office::WriteRegistryText(win::Hive::CurrentUser, kAddins + "QTest.Connect", "LoadBehavior", "3");
    Start("11");
    const std::string what = c.loadBehavior ? std::to_string(*c.loadBehavior) : "text \"3\"";
    EXPECT_EQ(Said("QTest: OnStartupComplete"), c.connected) << what;
    EXPECT_EQ(AddIn("QTest.Connect")->Connect(), c.connected) << what;
    if (c.loadBehavior) {
      EXPECT_EQ(LoadBehavior("QTest.Connect"), c.after) << what;
    }
    Quit();
  }
}

TEST_F(AddinLoading, TheUserDisconnectsAndConnectsAnAddin) {
  Start("11");
  auto addin = AddIn("QTest.Connect");
  clearTranscript();
  addin->SetConnect(false);
  EXPECT_EQ(Lines(), (Names{"QTest: OnDisconnection mode 1"}));
  EXPECT_EQ(LoadBehavior("QTest.Connect"), 2u);
  EXPECT_FALSE(addin->Object());
  clearTranscript();
  addin->SetConnect(true);
  EXPECT_EQ(Lines(), (Names{"QTest: OnConnection mode 0, 1 explorer(s)"}));
  EXPECT_EQ(LoadBehavior("QTest.Connect"), 3u);
  // The first connection's temporary popup stays, inert, beside the new one.
  auto bar = MenuBar();
  EXPECT_EQ(Captions(bar->Controls())[3], "Q&Test");
  EXPECT_EQ(Captions(bar->Controls())[4], "Q&Test");
}

TEST_F(AddinLoading, Outlook2010LoadsTheRibbonAndAsksItsCallbacksAgainOnInvalidate) {
  Start("14");
  EXPECT_EQ(Lines(), (Names{"QTest: OnConnection mode 1, 1 explorer(s)", "QTest: CTPFactoryAvailable",
                            "Outlook: explorer opened \\\\Personal Folders\\Inbox",
                            "QTest: GetCustomUI Microsoft.Outlook.Explorer", "QTest: ribbon loaded",
                            "Outlook: ribbon Microsoft.Outlook.Explorer: qtest_new hidden, qtest_hello shown",
                            "QTest: OnStartupComplete"}));
  // Outlook 2010's add-in shows its ribbon instead of a menu.
  EXPECT_EQ(MenuBar()->Controls()->Count(), 7);
  auto explorer = app->ActiveExplorer();
  clearTranscript();
  sim::office::ClickRibbon(explorer, "qtest_hello");
  sim::office::ClickRibbon(explorer, "qtest_broken");
  EXPECT_EQ(Lines(), (Names{"QTest: hello from the ribbon, tag hello-tag",
                            "Outlook: the add-in QTest.Connect failed in onAction callback NoSuchCallback: Object "
                            "doesn't support this property or method (error 438)"}));
  for (const char* id : {"qtest_new", "qtest_hidden", "nope", "NewItem"})
    EXPECT_THROW(sim::office::ClickRibbon(explorer, id), std::invalid_argument) << id;

  clearTranscript();
  explorer->SetCurrentFolder(app->GetNamespace("MAPI")->GetDefaultFolder(ol::olFolderJournal));
  EXPECT_EQ(Lines(), (Names{"Outlook: explorer shows \\\\Personal Folders\\Journal",
                            "Outlook: ribbon Microsoft.Outlook.Explorer: qtest_new shown, qtest_hello hidden"}));
  EXPECT_THROW(sim::office::ClickRibbon(explorer, "qtest_hello"), std::invalid_argument);

  clearTranscript();
  sim::office::ClickRibbon(explorer, "qtest_new");
  EXPECT_EQ(Lines(), (Names{"QTest.Pane: created",
                            "Outlook: task pane \"QTest\" shown, docked right, in \"Untitled - IPM.Activity\"",
                            "Outlook: inspector opened IPM.Activity \"\"", "QTest: GetCustomUI Microsoft.Outlook.Journal",
                            "Outlook: ribbon Microsoft.Outlook.Journal: GroupTimer shown"}));
  // A second window of the kind gets the same customization without asking again.
  clearTranscript();
  sim::office::ClickRibbon(explorer, "qtest_new");
  EXPECT_FALSE(Said("QTest: GetCustomUI Microsoft.Outlook.Journal"));
  EXPECT_TRUE(Said("Outlook: ribbon Microsoft.Outlook.Journal: GroupTimer shown"));
  EXPECT_TRUE(sim::office::RibbonShows(app->ActiveInspector(), "GroupTimer"));

  // Closing an item window takes its task pane and the control in it away.
  clearTranscript();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Lines(), (Names{"Outlook: inspector closed IPM.Activity \"\"", "QTest.Pane: destroyed"}));
}

TEST_F(AddinLoading, Outlook2007HasRibbonsInItemWindowsOnly) {
  Start("12");
  EXPECT_FALSE(Said("QTest: GetCustomUI Microsoft.Outlook.Explorer"));
  EXPECT_TRUE(Said("QTest: CTPFactoryAvailable"));
  EXPECT_EQ(Captions(MenuBar()->Controls())[3], "Q&Test");
  clearTranscript();
  sim::office::ClickMenu(*app->ActiveExplorer()->CommandBars(), {"QTest", "New Journal Entry"});
  EXPECT_TRUE(Said("QTest: GetCustomUI Microsoft.Outlook.Journal"));
  EXPECT_TRUE(Said("Outlook: task pane \"QTest\" shown, docked right, in \"Untitled - IPM.Activity\""));
  EXPECT_THROW(sim::office::ClickRibbon(app->ActiveExplorer(), "qtest_hello"), std::invalid_argument);
  // Item windows have their own command bars, whatever the version.
  auto itemMenu = app->ActiveInspector()->CommandBars()->Item("Menu Bar");
  EXPECT_TRUE(itemMenu->FindControl(std::nullopt, 30145));
  EXPECT_EQ(app->ActiveInspector()->CommandBars().get(), app->ActiveInspector()->CommandBars().get());
}

TEST_F(AddinLoading, ABadRibbonIsReportedAndItsAddinKeepsRunning) {
  RegisterAddin("QTest.BadRibbon", 3);
  Start("14");
  const auto lines = Lines({"Outlook: custom UI"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Outlook: custom UI error in the add-in QTest.BadRibbon (Microsoft.Outlook.Explorer): ", 0), 0u)
      << lines[0];
  EXPECT_TRUE(AddIn("QTest.BadRibbon")->Connect());
  EXPECT_TRUE(Said("Outlook: ribbon Microsoft.Outlook.Explorer: qtest_new hidden, qtest_hello shown"));
  clearTranscript();
  Quit();
  EXPECT_TRUE(Said("Outlook: the add-in QTest.BadRibbon failed in OnBeginShutdown: shutdown trouble"));
  EXPECT_TRUE(Said("QTest: OnDisconnection mode 0"));
}

TEST_F(AddinLoading, TaskPanesHostControlsOfTheirRegisteredLibrary) {
  Start("14");
  auto item = sim::outlook::NewItemIn("\\Personal Folders\\Journal");
  sim::office::CTPFactoryImpl factory(app);
  auto pane = factory.CreateCTP(qtest::kPaneProgId, "Pane", item->GetInspector());
  EXPECT_FALSE(pane->Visible());
  EXPECT_EQ(pane->Title(), "Pane");
  EXPECT_EQ(pane->DockPosition(), of::msoCTPDockPositionRight);
  EXPECT_EQ(pane->DockPositionRestrict(), of::msoCTPDockPositionRestrictNone);
  EXPECT_EQ(pane->Window().get(), static_cast<platform::IDispatch*>(item->GetInspector().get()));
  auto control = pane->ContentControl();
  EXPECT_EQ(ByName(control).InvokeByName("Caption", {}).CStr(), "QTest pane");
  EXPECT_EQ(RaisedNumber([&] { pane->SetDockPosition(static_cast<of::MsoCTPDockPosition>(7)); }), 5);
  EXPECT_EQ(RaisedNumber([&] { factory.CreateCTP("QTest.Nothing", "x", item->GetInspector()); }),
            platform::errnum::E_FAIL);
  EXPECT_EQ(RaisedNumber([&] { factory.CreateCTP(qtest::kPaneProgId, "x", item); }), 5);

  // Each server library keeps its own copy of the static code both link.
  auto& fromPane = ByName(control);
  auto& fromAddin = ByName(AddIn("QTest.Connect")->Object());
  EXPECT_EQ(fromPane.InvokeByName("CountShared", {}).CLng(), 1);
  EXPECT_EQ(fromAddin.InvokeByName("CountShared", {}).CLng(), 1);
  EXPECT_EQ(fromPane.InvokeByName("CountShared", {}).CLng(), 2);

  // DllCanUnloadNow answers S_FALSE while an object of the library lives.
  void* handle = ::dlopen(host(kSystem + "libqtest_pane.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_TRUE(handle);
  auto canUnload = reinterpret_cast<platform::com::DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
  ASSERT_TRUE(canUnload);
  EXPECT_FALSE(::dlsym(handle, "_ZN5qtest15NextSharedCountEv"));  // only the four entry points are exported
  EXPECT_EQ(canUnload(), platform::com::S_FALSE);
  control.reset();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(RaisedNumber([&] { pane->Visible(); }), platform::errnum::E_FAIL);
  EXPECT_EQ(canUnload(), platform::com::S_OK);
  ::dlclose(handle);
}

TEST_F(AddinLoading, OutlookRunsOnceWithItsAddins) {
  Start("11");
  EXPECT_THROW(sim::office::StartOutlookWithAddins(), std::logic_error);
  // Outlook asked to quit by a program disconnects its add-ins too.
  clearTranscript();
  app->Quit();
  EXPECT_TRUE(Said("QTest: OnDisconnection mode 0"));
  EXPECT_TRUE(sim::office::ComAddIns().empty());
  app.reset();
}

TEST_F(AddinLoading, AnAddinThatQuitsInOnConnectionEndsOutlooksStart) {
  // Application.Quit inside OnConnection ends Outlook: no explorer shows, no add-in hears
  // OnStartupComplete, and the quitting add-in is disconnected once its connection returns.
  RegisterAddin("QTest.Connect", 2);
  RegisterAddin("QTest.Quitter", 3);
  Start("12");
  EXPECT_EQ(Lines(), (Names{"QTest: Quitter quits", "QTest: Quitter disconnected, mode 0"}));
  EXPECT_FALSE(sim::outlook::RunningOutlook());
  EXPECT_TRUE(sim::office::ComAddIns().empty());
  app.reset();
}

TEST_F(AddinLoading, OutlookStartedWithoutAWindowConnectsItsAddinsFirst) {
  // Outlook started by automation connects its add-ins with no explorer; a window opened later
  // raises NewExplorer in them.
  sim::outlook::SetInstalledVersion("11");
  clearTranscript();
  app = sim::office::StartOutlookWithAddins(false);
  EXPECT_TRUE(Said("QTest: OnConnection mode 1, 0 explorer(s)"));
  EXPECT_EQ(app->Explorers()->Count(), 0);
  sim::outlook::OpenExplorer();
  EXPECT_EQ(Captions(MenuBar()->Controls())[3], "Q&Test");
}

}  // namespace

namespace {

// A control that draws on a user control lives in its pane: shown with the pane, reachable by
// scripts as "pane" while its window is the active item window, its events reaching the host,
// and released (its Terminate) when the window closes and the host lets go of it.
TEST_F(AddinLoading, ATaskPaneShowsItsControlsSurfaceWithItsWindow) {
  Start("14");
  auto item = sim::outlook::NewItemIn("\\Personal Folders\\Contacts");
  sim::office::CTPFactoryImpl factory(app);
  auto pane = factory.CreateCTP(qtest::kPaneProgId, "Pane", item->GetInspector());
  auto control = std::dynamic_pointer_cast<qtest::IQTestPane>(pane->ContentControl());
  ASSERT_TRUE(control);
  auto surface = std::dynamic_pointer_cast<platform::ui::ActiveXControl>(pane->ContentControl())->HostedSurface();
  std::vector<std::string> notes;
  auto c = control->Noted.Connect([&](const std::string& text) { notes.push_back(text); });

  // A pane starts hidden: its control cannot take input.
  EXPECT_FALSE(surface->Shown());
  try {
    sim::ui::ScriptSet("pane.txtNote", "early");
    ADD_FAILURE() << "a hidden pane took input: " << sim::ui::ScriptDumpWindow("pane").front();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("hidden"), std::string::npos) << e.what();
  }
  pane->SetVisible(true);
  EXPECT_TRUE(surface->Shown());
  sim::ui::ScriptSet("pane.txtNote", "hi");
  EXPECT_EQ(notes.back(), "hi");
  EXPECT_EQ(sim::ui::ScriptDumpWindow("pane").front(),
            "usercontrol qtestPane 2940x1500 in task pane \"Pane\" of \"Untitled - IPM.Contact\"");

  // Another item window without a pane is active: "pane" names nothing.
  auto other = sim::outlook::NewItemIn("\\Personal Folders\\Contacts");
  EXPECT_THROW(sim::ui::ScriptSet("pane.txtNote", "x"), std::runtime_error);
  sim::outlook::CloseActiveItem(ol::olDiscard);
  sim::ui::ScriptSet("pane.txtNote", "again");
  EXPECT_EQ(notes.back(), "again");

  // The window closes: the pane is deleted and the control leaves it, held only by the host.
  pane->SetVisible(false);
  EXPECT_FALSE(surface->Shown());
  pane->SetVisible(true);
  clearTranscript();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_FALSE(surface->Shown());
  EXPECT_FALSE(Said("QTest.Pane: destroyed"));
  c.Disconnect();
  control.reset();
  surface.reset();
  EXPECT_TRUE(Said("QTest.Pane: destroyed"));
}

}  // namespace
