// Script commands that act in Outlook as its user does: start and quit it (with its add-ins),
// open data files, show folders, make, open, edit, save and close items, click classic menus
// and ribbon controls; print folders and the workbooks the system showed; register in-process
// COM server libraries as regsvr32 does.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Commands.h"
#include "host/Installer.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"
#include "sim/excel/WorkbookDump.h"
#include "sim/office/InprocServer.h"
#include "sim/office/OfficeHost.h"
#include "sim/outlook/Installation.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/outlook/Profile.h"
#include "sim/windows/Processes.h"
#include "sim/windows/Sandbox.h"

namespace host {
namespace {

namespace ol = platform::outlook;

// The Outlook that `start` began in this process.
std::shared_ptr<ol::Application>& Started() {
  static std::shared_ptr<ol::Application> app;
  return app;
}

// Outlook's program file as its installation records it.
std::string OutlookExecutable() {
  namespace win = platform::win;
  const std::string key = "SOFTWARE\\Microsoft\\Office\\" +
                          std::to_string(sim::outlook::InstalledMajorVersion()) + ".0\\Outlook\\InstallRoot";
  win::HKEY k;
  if (win::RegOpenKeyEx(win::Hive::LocalMachine, key, win::KEY_READ, k) != win::ERROR_SUCCESS) return {};
  std::vector<uint8_t> data;
  uint32_t type = 0;
  const bool ok = win::RegQueryValueEx(k, "Path", &type, &data, nullptr) == win::ERROR_SUCCESS && type == win::REG_SZ;
  win::RegCloseKey(k);
  return ok ? win::RegSzText(data) + "OUTLOOK.EXE" : std::string();
}

// The running Outlook of this process; raises when `start` has not run (or Outlook has ended,
// for instance by an add-in's Application.Quit).
std::shared_ptr<ol::Application> Running() {
  auto& app = Started();
  if (app && sim::outlook::RunningOutlook() != app) {
    app.reset();
    sim::UnregisterProcess();
  }
  if (!app) throw std::runtime_error("Outlook is not running (start it first)");
  return app;
}

// One line per store of the profile, in its order: the top folder's name, the store's file
// and the top folder's home page with its on/off state.
std::vector<std::string> DumpStores(ol::Application& app) {
  auto roots = app.GetNamespace("MAPI")->Folders();
  const auto files = sim::outlook::profile::ReadStores().value_or(std::vector<std::string>{});
  std::vector<std::string> lines;
  for (int32_t i = 1; i <= roots->Count(); ++i) {
    auto root = roots->Item(i);
    const std::string file = static_cast<size_t>(i) <= files.size() ? files[i - 1] : std::string();
    lines.push_back("\\\\" + root->Name() + " file \"" + file + "\" home page \"" + root->WebViewURL() + "\" " +
                    (root->WebViewOn() ? "on" : "off"));
  }
  return lines;
}

// Outlook's command line as Windows lists it: its program file, quoted.
std::string CommandLineOf(const std::string& exe) { return exe.empty() ? std::string() : "\"" + exe + "\""; }

void Start(const std::vector<std::string>& args) {
  if (Started() && sim::outlook::RunningOutlook() == Started())
    throw std::runtime_error("Outlook is already running");
  bool withExplorer = true;
  std::string version;
  for (const std::string& a : args) {
    if (a == "no-explorer") {
      withExplorer = false;
      continue;
    }
    if (a.rfind("version=", 0) != 0 || a.size() == 8)
      throw std::invalid_argument("write the version as version=14 (or version=12.0.0.6423), or no-explorer");
    version = a.substr(8);
  }
  if (!version.empty()) sim::outlook::FullVersionOf(version);  // a bad version is refused before the claim
  // Outlook runs once on a machine: a second start hands over to the running one, so this
  // start claims the machine's one "outlook.exe" entry first and changes nothing when another
  // process holds it.
  std::string exe = OutlookExecutable();
  if (const int32_t running = sim::RegisterSoleProcess("outlook.exe", exe, CommandLineOf(exe)))
    throw std::runtime_error("Outlook is already running on this machine (process " + std::to_string(running) +
                             "); this start does nothing");
  try {
    if (!version.empty()) {
      sim::outlook::SetInstalledVersion(version);
      if (const std::string installed = OutlookExecutable(); installed != exe) {
        exe = installed;
        sim::RegisterProcess("outlook.exe", exe, CommandLineOf(exe));  // replaces this process's entry
      }
    }
    // An Outlook that a command started by automation, without windows, makes way.
    sim::outlook::QuitOutlook();
    if (sim::outlook::InstalledMajorVersion() == 0) throw std::runtime_error("the machine has no Outlook installed");
    // The custom forms are Outlook's forms library: new items of their classes get the forms'
    // properties, item windows their pages.
    if (std::filesystem::is_directory(FormsFolder())) sim::outlook::LoadForms(FormsFolder());
    Started() = sim::office::StartOutlookWithAddins(withExplorer);
  } catch (...) {
    sim::UnregisterProcess();
    throw;
  }
  // An add-in that quit Outlook while it connected (the upgrade's first half does) has ended
  // it: the machine is free for the next start.
  if (sim::outlook::RunningOutlook() != Started()) {
    Started().reset();
    sim::UnregisterProcess();
  }
}

void Quit() {
  auto app = Running();
  Started().reset();
  sim::office::QuitOutlookWithAddins(app);
  sim::UnregisterProcess();
}

// The window whose ribbon shows the control: the active explorer's, else the active item
// window's.
platform::ObjectRef RibbonWindow(const std::shared_ptr<ol::Application>& app, const std::string& id) {
  platform::ObjectRef explorer = app->ActiveExplorer(), inspector = app->ActiveInspector();
  if (explorer && sim::office::RibbonShows(explorer, id)) return explorer;
  if (inspector && sim::office::RibbonShows(inspector, id)) return inspector;
  throw std::invalid_argument("no window's ribbon shows a control " + id);
}

void Regsvr32(const std::string& library, bool doRegister) {
  try {
    doRegister ? sim::office::RegisterServer(library) : sim::office::UnregisterServer(library);
  } catch (const sim::office::ServerLoadError& e) {
    throw std::runtime_error(e.Reason());
  }
}

ol::OlRecurrenceType RecurrenceType(const std::string& word) {
  if (word == "weekly") return ol::olRecursWeekly;
  if (word == "daily") return ol::olRecursDaily;
  throw std::invalid_argument("write weekly or daily, not \"" + word + "\"");
}

// The count of occurrences as Outlook's recurrence dialog takes it: 1 to 999.
int32_t Occurrences(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 3 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int32_t count = digits ? std::stoi(text) : 0;
  if (count < 1) throw std::invalid_argument("the count of occurrences is a number from 1 to 999, not \"" + text + "\"");
  return count;
}

void DumpLines(const std::string& header, const std::vector<std::string>& lines) {
  sim::Sandbox::Transcript(header);
  for (const auto& l : lines) sim::Sandbox::Transcript("  " + l);
}

}  // namespace

void QuitOutlookAtEnd() {
  if (Started() && sim::outlook::RunningOutlook() == Started()) Quit();
}

void AddOutlookCommands(CommandTable& t) {
  using Args = const std::vector<std::string>&;
  // A command that acts in Outlook rather than in a window of the add-in.
  const auto outlook = [&t](Command c) {
    c.forOutlook = true;
    t.Add(std::move(c));
  };
  outlook({"start", 0, 2, "start [version=14] [no-explorer]", [](Runner&, Args a) { Start(a); }});
  outlook({"explorer", 0, 1, "explorer [PATH] (opens another explorer window)", [](Runner&, Args a) {
           Running();
           sim::outlook::OpenExplorer(a.empty() ? std::string() : a[0]);
         }});
  outlook({"close-explorer", 0, 0, "close-explorer (closes the active explorer window)", [](Runner&, Args) {
           auto explorer = Running()->ActiveExplorer();
           if (!explorer) throw std::runtime_error("no explorer window is open");
           explorer->Close();
         }});
  outlook({"quit", 0, 0, "quit", [](Runner&, Args) { Quit(); }});
  outlook({"add-store", 1, 1, "add-store PATH",
         [](Runner&, Args a) { Running()->GetNamespace("MAPI")->AddStore(a[0]); }});
  outlook({"folder", 1, 1, "folder PATH", [](Runner&, Args a) {
           Running();
           sim::outlook::ShowFolder(a[0]);
         }});
  outlook({"new", 1, 2, "new PATH [CLASS]", [](Runner&, Args a) {
           Running();
           sim::outlook::NewItemIn(a[0], a.size() > 1 ? a[1] : std::string());
         }});
  outlook({"open", 2, 2, "open PATH SUBJECT", [](Runner&, Args a) {
           Running();
           sim::outlook::OpenItemIn(a[0], a[1]);
         }});
  outlook({"field", 2, 2, "field NAME VALUE", [](Runner&, Args a) {
           Running();
           sim::outlook::SetItemField(*sim::outlook::ActiveItem(), a[0], a[1]);
         }});
  outlook({"prop", 2, 2, "prop NAME VALUE", [](Runner&, Args a) {
           Running();
           sim::outlook::SetItemProperty(*sim::outlook::ActiveItem(), a[0], a[1]);
         }});
  outlook({"recur", 2, 2, "recur weekly|daily COUNT  (the active appointment recurs COUNT times from its start)",
           [](Runner&, Args a) {
             Running();
             sim::outlook::RecurActiveItem(RecurrenceType(a[0]), Occurrences(a[1]));
           }});
  outlook({"save", 0, 0, "save", [](Runner&, Args) {
           Running();
           sim::outlook::SaveActiveItem();
         }});
  outlook({"close", 0, 0, "close", [](Runner&, Args) {
           Running();
           sim::outlook::CloseActiveItem();
         }});
  outlook({"menu", 1, -1, "menu CAPTION... (menu \"Quor&vel\" \"New Time Entry\")", [](Runner&, Args a) {
           auto explorer = Running()->ActiveExplorer();
           if (!explorer) throw std::runtime_error("no explorer window is open");
           sim::office::ClickMenu(*explorer->CommandBars(), a);
         }});
  outlook({"ribbon", 1, 1, "ribbon ID", [](Runner&, Args a) {
           auto app = Running();
           sim::office::ClickRibbon(RibbonWindow(app, a[0]), a[0]);
         }});
  outlook({"dump folder", 1, 1, "dump folder PATH", [](Runner&, Args a) {
           // Without a running Outlook the folder is read through an Outlook started by
           // automation, which ends again.
           const bool transient = !sim::outlook::RunningOutlook();
           std::vector<std::string> lines;
           try {
             lines = sim::outlook::DumpFolder(a[0]);
           } catch (...) {
             if (transient) sim::outlook::QuitOutlook();
             throw;
           }
           if (transient) sim::outlook::QuitOutlook();
           DumpLines("[folder " + a[0] + "]", lines);
         }});
  outlook({"dump stores", 0, 0, "dump stores (the profile's stores: top folder, file, home page)",
         [](Runner&, Args) {
           const bool transient = !sim::outlook::RunningOutlook();
           std::vector<std::string> lines;
           try {
             lines = DumpStores(*sim::outlook::StartOutlook());
           } catch (...) {
             if (transient) sim::outlook::QuitOutlook();
             throw;
           }
           if (transient) sim::outlook::QuitOutlook();
           DumpLines("[stores]", lines);
         }});
  t.Add({"dump workbook", 1, 1, "dump workbook PATH",
         [](Runner&, Args a) { DumpLines("[workbook " + a[0] + "]", sim::excel::DumpWorkbook(a[0])); }});
  t.Add({"addin", 2, 2, "addin PROGID on|off (Outlook's COM add-ins dialog)", [](Runner&, Args a) {
           if (a[1] != "on" && a[1] != "off") throw std::invalid_argument("write on or off");
           sim::office::SetAddinEnabled(a[0], a[1] == "on");
         }});
  t.Add({"register", 1, 1, "register LIBRARY (regsvr32; a bare name is looked for in C:\\Windows\\System32, then the current folder)",
         [](Runner&, Args a) { Regsvr32(a[0], true); }});
  t.Add({"unregister", 1, 1, "unregister LIBRARY", [](Runner&, Args a) { Regsvr32(a[0], false); }});
}

}  // namespace host
