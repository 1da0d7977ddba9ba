// Commands on the add-in's own windows (and, through their resolvers, on other stand-ins'
// surfaces such as an item window's page): what the user types, picks and clicks.
#include <string>
#include <vector>

#include "host/Commands.h"
#include "sim/forms/ScriptForms.h"
#include "sim/ui/ScriptActions.h"
#include "sim/windows/Sandbox.h"

namespace host {

using Args = std::vector<std::string>;

void AddUiCommands(CommandTable& t) {
  // The commands that act on the window their first argument names.
  const auto window = [&t](Command c) {
    c.forWindow = true;
    t.Add(std::move(c));
  };
  window({"set", 2, 2, "set WINDOW.CONTROL VALUE     (text, checked/unchecked, true, yyyy-mm-dd)",
         [](Runner&, const Args& a) { sim::ui::ScriptSet(a[0], a[1]); }});
  window({"select", 2, 2, "select WINDOW.CONTROL TEXT   (the row or tab whose text is TEXT; in a folder view, its subject)",
         [](Runner&, const Args& a) {
           // A folder view control of an item window's page (inspector.PAGE.ovData) selects by subject.
           if (!sim::forms::ScriptSelectRow(a[0], a[1])) sim::ui::ScriptSelect(a[0], a[1]);
         }});
  window({"click", 1, 1, "click WINDOW.CONTROL | WINDOW.CONTROL(INDEX)",
         [](Runner&, const Args& a) { sim::ui::ScriptClick(a[0]); }});
  window({"dblclick", 1, 2, "dblclick WINDOW.CONTROL [TEXT]",
         [](Runner&, const Args& a) { sim::ui::ScriptDoubleClick(a[0], a.size() > 1 ? a[1] : std::string()); }});
  window({"check", 2, 2, "check WINDOW.CONTROL TEXT    (the check box of a list row)",
         [](Runner&, const Args& a) { sim::ui::ScriptCheck(a[0], a[1], true); }});
  window({"uncheck", 2, 2, "uncheck WINDOW.CONTROL TEXT",
         [](Runner&, const Args& a) { sim::ui::ScriptCheck(a[0], a[1], false); }});
  window({"dismiss", 1, 1, "dismiss WINDOW               (the window's close box)",
         [](Runner&, const Args& a) { sim::ui::ScriptDismiss(a[0]); }});
  window({"press", 2, 2, "press WINDOW Enter|Esc",
         [](Runner&, const Args& a) { sim::ui::ScriptPress(a[0], a[1]); }});
  t.Add({"dump window", 1, 1, "dump window WINDOW",
         [](Runner&, const Args& a) {
           for (const auto& line : sim::ui::ScriptDumpWindow(a[0])) sim::Sandbox::Transcript(line);
         }});
}

}  // namespace host
