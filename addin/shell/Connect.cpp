#include "addin/shell/Connect.h"

#include <string>

#include "addin/items/modOutInsp.h"
#include "addin/shell/AddinGlobals.h"
#include "addin/shell/modOutExpl.h"
#include "addin/shell/modStartup.h"
#include "addin/shell/Quietly.h"
#include "common/Deref.h"
#include "common/modSystem.h"

using quorvel::Deref;
using quorvel::Quietly;
namespace ol = platform::outlook;
namespace of = platform::office;

namespace {

// Runs a step whose error is to be ignored, as "On Error Resume Next" without logging does.

// Outlook's major version from the first two characters of its Version text; a version this
// add-in does not know counts as 12.
int32_t MajorVersion(const std::string& version) {
  const std::string two = version.substr(0, 2);
  if (two == "10") return 10;
  if (two == "11") return 11;
  if (two == "12") return 12;
  if (two == "14") return 14;
  if (!version.empty() && version[0] == '9') return 9;
  return 12;
}

std::string ConnectionText(const std::string& database) {
  return "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + modSystem::GetSpecialFolder(26) +
         "\\Nordavex\\Quorvel\\reports\\" + database + ";";
}

}  // namespace

// ---- Lifecycle calls ----

void Connect::AddinInstance_OnAddInsUpdate(Custom&) {}
void Connect::AddinInstance_OnBeginShutdown(Custom&) {}
void Connect::AddinInstance_OnConnection(const platform::ObjectRef& application, of::ext_ConnectMode,
                                         const platform::ObjectRef& addInInst, Custom&) {
  ConnectionSteps(application, addInInst);
}
void Connect::AddinInstance_OnDisconnection(of::ext_DisconnectMode, Custom&) {
  if (!shutDown_) ShutdownAddin();
}
void Connect::AddinInstance_OnStartupComplete(Custom&) {}

void Connect::IDTExtensibility2_OnAddInsUpdate(Custom&) {}
void Connect::IDTExtensibility2_OnBeginShutdown(Custom&) {}
void Connect::IDTExtensibility2_OnConnection(const platform::ObjectRef& application, of::ext_ConnectMode,
                                             const platform::ObjectRef& addInInst, Custom&) {
  ConnectionSteps(application, addInInst);
}
void Connect::IDTExtensibility2_OnDisconnection(of::ext_DisconnectMode, Custom&) {
  if (!shutDown_) ShutdownAddin();
}
void Connect::IDTExtensibility2_OnStartupComplete(Custom&) {}

void Connect::CTPFactoryAvailable(const std::shared_ptr<of::ICTPFactory>& factory) { factory_ = factory; }

// An error at any step stops the connection and shuts the add-in down.
void Connect::ConnectionSteps(const platform::ObjectRef& application, const platform::ObjectRef& addInInst) {
  try {
    shutDown_ = false;
    addInInst_.reset();
    addInInst_ = std::dynamic_pointer_cast<of::COMAddIn>(addInInst);
    if (!addInInst_) {
      ShutdownAddin();
      return;
    }
    objOutlook = std::dynamic_pointer_cast<ol::Application>(application);
    colExplorers = Deref(objOutlook)->Explorers();
    colExplorersSink_ = Deref(colExplorers)->NewExplorer.Connect(
        [this](const std::shared_ptr<ol::Explorer>& e) { colExplorers_NewExplorer(e); });
    addInInst_->SetObject(shared_from_this());
    // Started without a window (by automation): dormant until the first explorer opens.
    if (colExplorers->Count() <= 0) return;
    TrackExplorer(colExplorers->Item(1));
    InitializeAddin();
    if (initialized_) modOutExpl::AddExpl(objExplorer);
    HookInspectors();
  } catch (...) {
    ShutdownAddin();
  }
}

void Connect::HookInspectors() {
  objNS = Deref(objOutlook)->GetNamespace("MAPI");
  colInspectors = Deref(objOutlook)->Inspectors();
  colInspectorsSink_ = Deref(colInspectors)->NewInspector.Connect(
      [this](const std::shared_ptr<ol::Inspector>& i) { colInspectors_NewInspector(i); });
}

void Connect::TrackExplorer(std::shared_ptr<ol::Explorer> explorer) {
  objExplorerSink_.Disconnect();
  objExplorer = std::move(explorer);
  if (objExplorer) objExplorerSink_ = objExplorer->CloseEvent.Connect([this] { objExplorer_Close(); });
}

// An error at any step ends the initialisation and shuts the add-in down.
void Connect::InitializeAddin() {
  try {
    modGlobals::OutlookApp = objOutlook;
    modGlobals::MapiNameSpace = Deref(modGlobals::OutlookApp)->GetNamespace("MAPI");
    modGlobals::OutlookVersion = MajorVersion(modGlobals::OutlookApp->Version());
    modGlobals::ReportsConnection = ConnectionText("reports.mdb");
    modGlobals::TempConnection = ConnectionText("temp.mdb");
    if (modStartup::IsFirstStart())
      if (modStartup::InstallFolder()) modStartup::FinishStart();
    // A first run that ended Outlook (Application.Quit) has shut the add-in down already:
    // nothing is left to initialise.
    if (!shutDown_) initialized_ = true;
  } catch (...) {
    if (!shutDown_) ShutdownAddin();
  }
}

// ---- Window events ----

void Connect::colExplorers_NewExplorer(const std::shared_ptr<ol::Explorer>& explorer) {
  Quietly([&] { TrackExplorer(explorer); });
  const bool initialising = !initialized_;
  if (initialising) Quietly([&] { InitializeAddin(); });
  if (initialized_) Quietly([&] { modOutExpl::AddExpl(explorer); });
  if (initialising && initialized_) {
    Quietly([&] { objNS = Deref(objOutlook)->GetNamespace("MAPI"); });
    Quietly([&] {
      colInspectors = Deref(objOutlook)->Inspectors();
      colInspectorsSink_ = Deref(colInspectors)->NewInspector.Connect(
          [this](const std::shared_ptr<ol::Inspector>& i) { colInspectors_NewInspector(i); });
    });
  }
}

// Only the tracked explorer's Close is observed; tracking moves to the active explorer, and
// without one (and without item windows) the add-in shuts down.
void Connect::objExplorer_Close() {
  auto keep = weak_from_this().lock();
  Quietly([&] { TrackExplorer(nullptr); });
  Quietly([&] { TrackExplorer(Deref(objOutlook)->ActiveExplorer()); });
  if (objExplorer) return;
  Quietly([&] {
    if (Deref(objOutlook)->Inspectors()->Count() == 0 && !shutDown_) ShutdownAddin();
  });
}

void Connect::colInspectors_NewInspector(const std::shared_ptr<ol::Inspector>& inspector) {
  // The journal timer group shows for plain journal items and hides for the add-in's own
  // classes ("IPM.Activity.Project" ...); an unreadable item hides it.
  timerGroup_ = false;
  Quietly([&] { timerGroup_ = Deref(Deref(inspector)->CurrentItem())->MessageClass().rfind("IPM.Activity.", 0) != 0; });
  Quietly([&] { modOutInsp::AddInsp(inspector, factory_); });
}

// ---- Shutdown: runs once per connection; every step is attempted ----

void Connect::ShutdownAddin() {
  if (shutDown_) return;
  auto keep = weak_from_this().lock();
  Quietly([] { modGlobals::colExplWrap.Clear(); });
  Quietly([] { modGlobals::colInspWrap.Clear(); });
  modGlobals::MapiNameSpace.reset();
  modGlobals::OutlookApp.reset();
  TrackExplorer(nullptr);
  colExplorersSink_.Disconnect();
  colExplorers.reset();
  colInspectorsSink_.Disconnect();
  colInspectors.reset();
  objNS.reset();
  objOutlook.reset();
  // The add-in object holds this class as its Object: let go of it, or neither is ever freed.
  addInInst_.reset();
  shutDown_ = true;
  initialized_ = false;
}
