// What the outlook-sim host, the Outlook stand-in and tests call on Office's side of Outlook:
// the add-ins of the running Outlook, clicks on classic menus and ribbons, and the command bars
// of a new window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Office.h"
#include "platform/Outlook.h"

namespace sim::office {

// Outlook started by the user: the process's Outlook (Application by automation) opens an
// explorer on the Inbox, loads its add-ins (StartAddins), shows the explorer and tells the
// add-ins that it has started (AddinsStartupComplete). Without withExplorer it starts as a
// program's automation starts it, with no window. An add-in that ends Outlook while it connects
// (Application.Quit) ends the start: no window shows and the Outlook returned has ended.
// Raises when add-ins already run.
std::shared_ptr<platform::outlook::Application> StartOutlookWithAddins(bool withExplorer = true);
// The user ends Outlook: its item windows close without saving, then its explorers; the
// add-ins are disconnected (ShutdownAddins) and Outlook quits. Nothing when none runs.
void QuitOutlookWithAddins(const std::shared_ptr<platform::outlook::Application>& app);

// Loads and connects the add-ins registered for the user (LoadBehavior 3; 16 the first time)
// into the running Outlook, hands them the task-pane factory (12 and later) and loads their
// ribbons into each window as it shows (item windows from 12, explorers in 14). Outlook's
// Application.Quit disconnects them. Raises when add-ins are already running.
void StartAddins(const std::shared_ptr<platform::outlook::Application>& app);
// OnStartupComplete for every connected add-in.
void AddinsStartupComplete();
// OnBeginShutdown, then OnDisconnection for every connected add-in; then they are forgotten.
void ShutdownAddins();
// The registered add-ins of the running Outlook (Application.COMAddIns); empty when none runs.
std::vector<std::shared_ptr<platform::office::COMAddIn>> ComAddIns();
// The user ticks or clears an add-in in Outlook's COM add-ins dialog: a running Outlook connects
// or disconnects it (COMAddIn.Connect); either way its LoadBehavior becomes 3 or 2. Raises
// std::invalid_argument for an add-in that is not registered for the user.
void SetAddinEnabled(const std::string& progId, bool enabled);

// Clicks a classic-menu button through its captions, from the window's menu bar down
// ("Quor&vel", "New Time Entry"); case and accelerator marks are ignored. Raises
// std::invalid_argument when a caption is not found or its control is hidden or disabled.
void ClickMenu(platform::office::CommandBars& bars, const std::vector<std::string>& captions);
// Clicks an add-in's ribbon control of that id in a window. Raises std::invalid_argument when
// the window's ribbon shows no such control.
void ClickRibbon(const platform::ObjectRef& window, const std::string& controlId);
// The window's ribbon shows an add-in control of that id.
bool RibbonShows(const platform::ObjectRef& window, const std::string& controlId);

// The command bars of a new explorer or item window.
std::shared_ptr<platform::office::CommandBars> NewExplorerCommandBars();
std::shared_ptr<platform::office::CommandBars> NewInspectorCommandBars();

}  // namespace sim::office
