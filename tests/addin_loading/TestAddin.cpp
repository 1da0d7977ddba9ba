// libqtest_addin.so: a small COM add-in for Outlook that exercises what Outlook offers an
// add-in -- the lifecycle calls, a classic menu with click handlers, ribbon XML with callbacks,
// a custom task pane per journal window -- and prints what it sees to the transcript. Besides
// the working add-in "QTest.Connect" it serves faulty ones for the host's error handling.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComServer.h"
#include "platform/Office.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"
#include "tests/addin_loading/SharedCounter.h"
#include "tests/addin_loading/TestClasses.h"

namespace {

namespace ol = platform::outlook;
namespace of = platform::office;
using platform::ObjectRef;
using platform::Variant;

void Say(const std::string& text) { sim::Sandbox::Transcript("QTest: " + text); }

int MajorVersion(ol::Application& app) { return std::stoi(app.Version().substr(0, 2)); }

const char* kExplorerRibbon =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<customUI xmlns="http://schemas.microsoft.com/office/2009/07/customui" onLoad="RibbonLoaded">
  <ribbon><tabs><tab id="qtest_tab" label="QTest">
    <group id="qtest_group" label="QTest">
      <button id="qtest_new" label="New Journal Entry" getVisible="IsJournalShown" onAction="RibbonNewJournal"/>
      <button id="qtest_hello" label="Hello" tag="hello-tag" getVisible="IsNotJournalShown" onAction="RibbonHello"/>
      <button id="qtest_hidden" label="Hidden" visible="false" onAction="RibbonHello"/>
      <button id="qtest_broken" label="Broken" onAction="NoSuchCallback"/>
      <control idQ="NewItem" size="large"/>
    </group>
  </tab></tabs></ribbon>
</customUI>)";

const char* kJournalRibbon =
    R"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui">
<ribbon><tabs><tab idMso="TabJournal"><group idMso="GroupTimer" getVisible="TimerVisible"/></tab></tabs></ribbon>
</customUI>)";

// The working add-in.
class Connect final : public platform::IDispatch,
                      public of::IDTExtensibility2,
                      public of::IRibbonExtensibility,
                      public of::ICustomTaskPaneConsumer,
                      public of::IDispatchByName,
                      public std::enable_shared_from_this<Connect> {
 public:
  void OnConnection(const ObjectRef& application, of::ext_ConnectMode mode, const ObjectRef& addInInst,
                    std::vector<Variant>&) override {
    app_ = std::dynamic_pointer_cast<ol::Application>(application);
    addin_ = std::dynamic_pointer_cast<of::COMAddIn>(addInInst);
    addin_->SetObject(shared_from_this());
    auto explorers = app_->Explorers();
    Say("OnConnection mode " + std::to_string(mode) + ", " + std::to_string(explorers->Count()) + " explorer(s)");
    for (int32_t i = 1; i <= explorers->Count(); ++i) Wrap(explorers->Item(i));
    newExplorer_ = explorers->NewExplorer.Connect([this](const std::shared_ptr<ol::Explorer>& e) { Wrap(e); });
    newInspector_ =
        app_->Inspectors()->NewInspector.Connect([this](const std::shared_ptr<ol::Inspector>& i) { NewInspector(i); });
  }

  void OnDisconnection(of::ext_DisconnectMode mode, std::vector<Variant>&) override {
    Say("OnDisconnection mode " + std::to_string(mode));
    buttons_.clear();
    clicks_.clear();
    folderSwitches_.clear();
    panes_.clear();
    newExplorer_.Disconnect();
    newInspector_.Disconnect();
    ribbon_.reset();
    factory_.reset();
    addin_.reset();
    app_.reset();
  }
  void OnAddInsUpdate(std::vector<Variant>&) override {}
  void OnStartupComplete(std::vector<Variant>&) override { Say("OnStartupComplete"); }
  void OnBeginShutdown(std::vector<Variant>&) override { Say("OnBeginShutdown"); }

  void CTPFactoryAvailable(const std::shared_ptr<of::ICTPFactory>& factory) override {
    Say("CTPFactoryAvailable");
    factory_ = factory;
  }

  std::string GetCustomUI(const std::string& ribbonId) override {
    Say("GetCustomUI " + ribbonId);
    if (ribbonId == "Microsoft.Outlook.Explorer") return kExplorerRibbon;
    if (ribbonId == "Microsoft.Outlook.Journal") return kJournalRibbon;
    return {};
  }

  Variant InvokeByName(const std::string& name, const std::vector<Variant>& args) override {
    auto control = args.empty() ? nullptr : std::dynamic_pointer_cast<of::IRibbonControl>(args[0].Object());
    if (name == "RibbonLoaded") {
      ribbon_ = std::dynamic_pointer_cast<of::IRibbonUI>(args.at(0).Object());
      Say("ribbon loaded");
      return {};
    }
    if (name == "IsJournalShown") return JournalShown(control);
    if (name == "IsNotJournalShown") return !JournalShown(control);
    if (name == "TimerVisible") return timerVisible_;
    if (name == "RibbonNewJournal") return NewJournalEntry(), Variant();
    if (name == "RibbonHello") return Say("hello from the ribbon, tag " + control->Tag()), Variant();
    if (name == "CountShared") return qtest::NextSharedCount();
    throw platform::ComError::Vb(platform::errnum::NotSupported, "QTest.Connect");
  }

 private:
  // The classic menu of one explorer (not in Outlook 2010, which shows the ribbon).
  void Wrap(const std::shared_ptr<ol::Explorer>& explorer) {
    folderSwitches_.push_back(explorer->FolderSwitch.Connect([this] {
      if (ribbon_) ribbon_->Invalidate();
    }));
    if (MajorVersion(*app_) == 14) return;
    auto bar = explorer->CommandBars()->ActiveMenuBar();
    auto popup = std::dynamic_pointer_cast<of::CommandBarPopup>(
        bar->Controls()->Add(of::msoControlPopup, 1, {}, 4, true));
    popup->SetCaption("Q&Test");
    AddButton(popup, "New &Journal Entry", "QTest.NewJournal", [this] { NewJournalEntry(); });
    AddButton(popup, "&Hello", "QTest.Hello", [] { Say("hello from the menu"); });
    if (auto help = std::dynamic_pointer_cast<of::CommandBarPopup>(bar->FindControl(std::nullopt, of::kHelpMenuId))) {
      auto b = help->Controls()->Add(of::msoControlButton, 1, "QTest Help", 2, true);
      b->SetCaption("QTest &Help");
    }
  }

  void AddButton(const std::shared_ptr<of::CommandBarPopup>& popup, const std::string& caption,
                 const std::string& tag, std::function<void()> run) {
    auto button = std::dynamic_pointer_cast<of::CommandBarButton>(
        popup->Controls()->Add(of::msoControlButton, 1, tag, std::nullopt, true));
    button->SetCaption(caption);
    button->SetTag(tag);
    button->SetStyle(of::msoButtonCaption);
    clicks_.push_back(button->Click.Connect(
        [run](const std::shared_ptr<of::CommandBarButton>&, bool&) { run(); }));
    buttons_.push_back(button);
  }

  bool JournalShown(const std::shared_ptr<of::IRibbonControl>&) {
    auto explorer = app_->ActiveExplorer();
    return explorer && explorer->CurrentFolder()->DefaultItemType() == ol::olJournalItem;
  }

  void NewJournalEntry() {
    auto item = app_->Session()->GetDefaultFolder(ol::olFolderJournal)->Items()->Add();
    item->Display();
  }

  void NewInspector(const std::shared_ptr<ol::Inspector>& inspector) {
    auto item = inspector->CurrentItem();
    timerVisible_ = item->MessageClass().rfind("IPM.Activity.", 0) != 0;
    if (!factory_ || !std::dynamic_pointer_cast<ol::JournalItem>(item)) return;
    auto pane = factory_->CreateCTP(qtest::kPaneProgId, "QTest", inspector);
    pane->SetDockPosition(of::msoCTPDockPositionRight);
    pane->SetDockPositionRestrict(of::msoCTPDockPositionRestrictNoChange);
    pane->SetVisible(true);
    panes_.push_back(pane);
  }

  std::shared_ptr<ol::Application> app_;
  std::shared_ptr<of::COMAddIn> addin_;
  std::shared_ptr<of::ICTPFactory> factory_;
  std::shared_ptr<of::IRibbonUI> ribbon_;
  std::vector<std::shared_ptr<of::CommandBarButton>> buttons_;
  std::vector<std::shared_ptr<of::CustomTaskPane>> panes_;
  std::vector<platform::Connection> clicks_, folderSwitches_;
  platform::Connection newExplorer_, newInspector_;
  bool timerVisible_ = false;
};

// Fails in OnConnection, as a broken add-in does.
class Faulty final : public platform::IDispatch, public of::IDTExtensibility2 {
 public:
  void OnConnection(const ObjectRef&, of::ext_ConnectMode, const ObjectRef&, std::vector<Variant>&) override {
    throw platform::ComError(platform::errnum::E_FAIL, "The add-in cannot start.", "QTest.Faulty");
  }
  void OnDisconnection(of::ext_DisconnectMode, std::vector<Variant>&) override { Say("Faulty disconnected"); }
  void OnAddInsUpdate(std::vector<Variant>&) override {}
  void OnStartupComplete(std::vector<Variant>&) override { Say("Faulty started"); }
  void OnBeginShutdown(std::vector<Variant>&) override {}
};

// Connects, but hands Office ribbon XML that is not well formed.
class BadRibbon final : public platform::IDispatch, public of::IDTExtensibility2, public of::IRibbonExtensibility {
 public:
  void OnConnection(const ObjectRef&, of::ext_ConnectMode, const ObjectRef&, std::vector<Variant>&) override {}
  void OnDisconnection(of::ext_DisconnectMode, std::vector<Variant>&) override {}
  void OnAddInsUpdate(std::vector<Variant>&) override {}
  void OnStartupComplete(std::vector<Variant>&) override {}
  void OnBeginShutdown(std::vector<Variant>&) override { throw std::runtime_error("shutdown trouble"); }
  std::string GetCustomUI(const std::string&) override {
    return R"(<customUI xmlns="http://schemas.microsoft.com/office/2009/07/customui"><ribbon>)";
  }
};

// Ends Outlook from OnConnection, as an add-in's first run may (Application.Quit).
class Quitter final : public platform::IDispatch, public of::IDTExtensibility2 {
 public:
  void OnConnection(const ObjectRef& application, of::ext_ConnectMode, const ObjectRef&, std::vector<Variant>&) override {
    Say("Quitter quits");
    std::dynamic_pointer_cast<ol::Application>(application)->Quit();
  }
  void OnDisconnection(of::ext_DisconnectMode mode, std::vector<Variant>&) override {
    Say("Quitter disconnected, mode " + std::to_string(mode));
  }
  void OnAddInsUpdate(std::vector<Variant>&) override {}
  void OnStartupComplete(std::vector<Variant>&) override { Say("Quitter started"); }
  void OnBeginShutdown(std::vector<Variant>&) override {}
};

// A registered class that is no add-in at all.
class NotAnAddin final : public platform::IDispatch {};

platform::com::Server server({
    {qtest::kConnectProgId, qtest::kConnectClsid, "QTest add-in", [] { return ObjectRef(std::make_shared<Connect>()); }},
    {qtest::kFaultyProgId, qtest::kFaultyClsid, "QTest faulty add-in", [] { return ObjectRef(std::make_shared<Faulty>()); }},
    {qtest::kBadRibbonProgId, qtest::kBadRibbonClsid, "QTest bad ribbon",
     [] { return ObjectRef(std::make_shared<BadRibbon>()); }},
    {qtest::kQuitterProgId, qtest::kQuitterClsid, "QTest quitting add-in",
     [] { return ObjectRef(std::make_shared<Quitter>()); }},
    {qtest::kNotAnAddinProgId, qtest::kNotAnAddinClsid, "QTest plain object",
     [] { return ObjectRef(std::make_shared<NotAnAddin>()); }},
});

// Outlook's registration of the working add-in for the user, as its setup writes it.
bool RegisterForOutlook() {
  namespace win = platform::win;
  win::HKEY key;
  const std::string path = std::string("Software\\Microsoft\\Office\\Outlook\\Addins\\") + qtest::kConnectProgId;
  if (win::RegCreateKeyEx(win::Hive::CurrentUser, path, win::KEY_WRITE, key) != win::ERROR_SUCCESS) return false;
  auto dword = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; };
  bool ok = win::RegSetValueEx(key, "FriendlyName", win::REG_SZ, win::RegSzBytes("QTest add-in")) == 0 &&
            win::RegSetValueEx(key, "Description", win::REG_SZ, win::RegSzBytes("Tests Outlook's add-in host")) == 0 &&
            win::RegSetValueEx(key, "LoadBehavior", win::REG_DWORD, dword(3)) == 0 &&
            win::RegSetValueEx(key, "CommandLineSafe", win::REG_DWORD, dword(1)) == 0;
  win::RegCloseKey(key);
  return ok;
}

}  // namespace

extern "C" platform::com::HRESULT DllRegisterServer() {
  platform::com::HRESULT hr = server.Register();
  if (hr != platform::com::S_OK) return hr;
  return RegisterForOutlook() ? platform::com::S_OK : platform::com::SELFREG_E_CLASS;
}

extern "C" platform::com::HRESULT DllUnregisterServer() {
  platform::win::RegDeleteTree(platform::win::Hive::CurrentUser,
                               std::string("Software\\Microsoft\\Office\\Outlook\\Addins\\") + qtest::kConnectProgId);
  return server.Unregister();
}

extern "C" platform::com::HRESULT DllGetClassObject(const char* clsid, const char* iid, void** classObject) {
  return server.GetClassObject(clsid, iid, classObject);
}

extern "C" platform::com::HRESULT DllCanUnloadNow() { return server.CanUnloadNow(); }
