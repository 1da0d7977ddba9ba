// The add-in class "Quorvel.Connect" that Outlook creates when it loads the library: Outlook's
// only way into the add-in. At connection it sets the process globals, runs the first-run
// check, wraps every explorer window (clsExplWrap) and hands every new item window to the
// item-window registration; it answers the ribbon XML and its callbacks (ConnectRibbon.cpp),
// keeps the task-pane factory and releases everything at shutdown.
//
// The connection, window-event and shutdown handlers log nothing and show nothing; an error
// while connecting or initialising shuts the add-in down.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/Office.h"
#include "platform/Outlook.h"

class Connect final : public platform::IDispatch,
                      public platform::office::IDTExtensibility2,
                      public platform::office::IRibbonExtensibility,
                      public platform::office::ICustomTaskPaneConsumer,
                      public platform::office::IDispatchByName,
                      public std::enable_shared_from_this<Connect> {
 public:
  using Custom = std::vector<platform::Variant>;

  // The lifecycle calls as events of the add-in instance object; each runs the same steps as
  // its IDTExtensibility2 twin.
  void AddinInstance_OnAddInsUpdate(Custom& custom);
  void AddinInstance_OnBeginShutdown(Custom& custom);
  void AddinInstance_OnConnection(const platform::ObjectRef& application, platform::office::ext_ConnectMode mode,
                                  const platform::ObjectRef& addInInst, Custom& custom);
  void AddinInstance_OnDisconnection(platform::office::ext_DisconnectMode mode, Custom& custom);
  void AddinInstance_OnStartupComplete(Custom& custom);

  void colExplorers_NewExplorer(const std::shared_ptr<platform::outlook::Explorer>& explorer);

  void IDTExtensibility2_OnAddInsUpdate(Custom& custom);
  void IDTExtensibility2_OnBeginShutdown(Custom& custom);
  void IDTExtensibility2_OnConnection(const platform::ObjectRef& application, platform::office::ext_ConnectMode mode,
                                      const platform::ObjectRef& addInInst, Custom& custom);
  void IDTExtensibility2_OnDisconnection(platform::office::ext_DisconnectMode mode, Custom& custom);
  void IDTExtensibility2_OnStartupComplete(Custom& custom);

  // The ribbon XML of a ribbon id (ConnectRibbon.cpp).
  std::string IRibbonExtensibility_GetCustomUI(const std::string& ribbonId);

  void objExplorer_Close();
  void colInspectors_NewInspector(const std::shared_ptr<platform::outlook::Inspector>& inspector);

  // ---- The ribbon callbacks (ConnectRibbon.cpp) ----
  bool groupWindowVisible(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonNewTimeEntry(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonTimeEntries(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonExpenses(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonReports(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonOptions(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonActivities(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonEmployees(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonExpenseTypes(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonProjects(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonRates(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonHelp(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonAbout(const std::shared_ptr<platform::office::IRibbonControl>& control);
  void ribbonLoaded(const std::shared_ptr<platform::office::IRibbonUI>& ribbon);
  bool ribbonIsNewItemVisible(const std::shared_ptr<platform::office::IRibbonControl>& control);

  // ---- What Office calls ----
  void OnConnection(const platform::ObjectRef& application, platform::office::ext_ConnectMode mode,
                    const platform::ObjectRef& addInInst, Custom& custom) override {
    IDTExtensibility2_OnConnection(application, mode, addInInst, custom);
  }
  void OnDisconnection(platform::office::ext_DisconnectMode mode, Custom& custom) override {
    IDTExtensibility2_OnDisconnection(mode, custom);
  }
  void OnAddInsUpdate(Custom& custom) override { IDTExtensibility2_OnAddInsUpdate(custom); }
  void OnStartupComplete(Custom& custom) override { IDTExtensibility2_OnStartupComplete(custom); }
  void OnBeginShutdown(Custom& custom) override { IDTExtensibility2_OnBeginShutdown(custom); }
  std::string GetCustomUI(const std::string& ribbonId) override { return IRibbonExtensibility_GetCustomUI(ribbonId); }
  void CTPFactoryAvailable(const std::shared_ptr<platform::office::ICTPFactory>& factory) override;
  // The ribbon callbacks by the names the XML gives them; 438 for any other name.
  platform::Variant InvokeByName(const std::string& name, const std::vector<platform::Variant>& args) override;

  // Whether the add-in has initialised / has shut down (for tests and the host's checks).
  bool Initialized() const { return initialized_; }
  bool ShutDown() const { return shutDown_; }
  bool TimerGroupVisible() const { return timerGroup_; }

 private:
  void ConnectionSteps(const platform::ObjectRef& application, const platform::ObjectRef& addInInst);
  void InitializeAddin();
  void ShutdownAddin();
  // Tracks a window: its Close reaches objExplorer_Close.
  void TrackExplorer(std::shared_ptr<platform::outlook::Explorer> explorer);
  // Steps 9 and 10 of the connection: the namespace and the Inspectors collection.
  void HookInspectors();

  std::shared_ptr<platform::outlook::Application> objOutlook;
  std::shared_ptr<platform::outlook::NameSpace> objNS;
  std::shared_ptr<platform::outlook::Explorers> colExplorers;
  std::shared_ptr<platform::outlook::Explorer> objExplorer;
  std::shared_ptr<platform::outlook::Inspectors> colInspectors;
  platform::Connection colExplorersSink_, objExplorerSink_, colInspectorsSink_;

  std::shared_ptr<platform::office::COMAddIn> addInInst_;
  std::shared_ptr<platform::office::ICTPFactory> factory_;
  bool timerGroup_ = false;
  bool shutDown_ = false;
  bool initialized_ = false;
};
