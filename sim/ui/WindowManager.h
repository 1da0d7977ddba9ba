// The process's windows, as the host and the other stand-ins see them: which forms are
// loaded (by name), which one is active, which modal windows are open, the message loop that
// a modal window runs, and the surfaces of other stand-ins that scripts address by name.
//
// The user interface is single-threaded (Outlook's UI thread): none of this is locked.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim::ui {

class FormImpl;
class Surface;

// ---- The message loop of modal windows ----
// The host's step: runs the next line of the script and returns false when the script has
// ended. A modal window calls it until it is hidden or unloaded.
using ModalStep = std::function<bool()>;
void SetModalLoop(ModalStep step);

// When a step fails (throws) or the script ends while a modal window is open, the modal
// windows are abandoned: each is destroyed without events (transcript "window abandoned
// NAME"), its Show raises an error into the code that showed it, and the failure is kept here
// until the host takes it at its outermost level and reports it.
bool LoopFailurePending();
std::exception_ptr TakeLoopFailure();

// ---- Windows ----
// The loaded form of that name (the most recently loaded when several are); nullptr for none.
std::shared_ptr<FormImpl> FindWindow(const std::string& formName);
// Every loaded form, in the order they were loaded.
std::vector<std::shared_ptr<FormImpl>> OpenWindows();
// The modal window on top (nullptr when none is open), and a message that says it is open
// ("" when none is): Outlook's own windows take no input meanwhile.
std::shared_ptr<FormImpl> TopModalWindow();
std::string ModalRefusal();
// The user ends a modal window as Cancel: Esc presses its Cancel button, else its close box
// closes it; a window that stays open after both is abandoned (destroyed without events).
void CancelModal(const std::shared_ptr<FormImpl>& form);
// Whether a script's window name ("frmOptions", "frmOptions.cmbOK", "inspector.Main") is the
// modal window or a window shown above it while it is open.
bool BelongsToModal(const std::string& windowName, const FormImpl& modal);
// The active window among the forms (nullptr when none is).
std::shared_ptr<FormImpl> ActiveWindow();
// Destroys every window without events (Outlook ends); each shown one is noted as closed.
void CloseAllWindows();

// ---- Other surfaces addressed by scripts ----
// A resolver answers for window names that begin with its head word: "inspector" for
// "inspector.Main" (it gets "Main"), "pane" for "pane" (it gets ""). It returns the surface,
// or throws std::runtime_error saying why there is none.
using SurfaceResolver = std::function<std::shared_ptr<Surface>(const std::string& rest)>;
void RegisterSurfaceResolver(const std::string& head, SurfaceResolver resolver);
void UnregisterSurfaceResolver(const std::string& head);
// The surface a script names: a resolver's, else a loaded form's. Throws std::runtime_error
// when there is none.
std::shared_ptr<Surface> ResolveSurface(const std::string& windowName);

// ---- The mouse pointer ----
struct PointerChange {
  std::string window;  // form name, or "Screen"
  int16_t pointer = 0;
};
// Every change of a form's or the screen's mouse pointer, in order (kept, not printed).
const std::vector<PointerChange>& MousePointerChanges();
void ClearMousePointerChanges();
int16_t ScreenMousePointer();
void SetScreenMousePointer(int16_t pointer);

// ---- For the forms ----
namespace windows {
// A loaded form gets a window handle; unloading gives it up.
std::intptr_t Register(const std::shared_ptr<FormImpl>& form);
void Unregister(FormImpl* form);
std::shared_ptr<FormImpl> ByHandle(std::intptr_t hwnd);
// A form became visible: the next number of the showing order.
uint64_t NextShowSequence();
// Makes the form the active window (Deactivate on the one before, then Activate); a form that
// is hidden or unloaded gives the activation to the visible form activated before it.
void Activate(const std::shared_ptr<FormImpl>& form);
void Deactivated(FormImpl* form);
void PushModal(const std::shared_ptr<FormImpl>& form);
void PopModal(FormImpl* form);
// Runs one step of the host's loop; false at the end of the script or when no loop is set.
// Throws what the step throws.
bool RunStep(bool& noLoop);
void RecordFailure(std::exception_ptr failure);
void RecordPointer(const std::string& window, int16_t pointer);
}  // namespace windows

}  // namespace sim::ui
