// A surface: the controls of one window or page, laid out from their design, with the
// keyboard focus among them. A form is a surface; so is a page of a custom Outlook form, whose
// stand-in builds its controls from the same layout elements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/ui/Layout.h"

namespace sim::ui {

class ControlImpl;

class Surface : public std::enable_shared_from_this<Surface> {
 public:
  explicit Surface(std::string name);
  virtual ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // The name a script uses for it ("frmOptions", "inspector.Main").
  const std::string& SurfaceName() const { return name_; }

  // Makes the controls from their layouts (once, right after the surface is made).
  void Build(const std::vector<ControlLayout>& layouts);

  // Called before a control's property is read or written: a form that is not loaded loads.
  virtual void Touch() {}
  // Why the user cannot act on the surface now ("" when the user can): a hidden window, a
  // window below a modal one, a disabled window.
  virtual std::string InputRefusal() const { return {}; }
  // The user starts acting on the surface (a window becomes the active one).
  virtual void BeginUserInput() {}
  // Whether code may move the focus here (the window is shown).
  virtual bool CanTakeFocus() const { return true; }

  // Controls, in design order (containers before what they hold).
  const std::vector<std::shared_ptr<ControlImpl>>& AllControls() const { return controls_; }
  // A control outside any array (index -1) or an array member; nullptr when there is none.
  std::shared_ptr<ControlImpl> Find(const std::string& name, int16_t index) const;
  std::vector<std::shared_ptr<ControlImpl>> FindArray(const std::string& name) const;
  bool HasName(const std::string& name) const;
  bool IsArray(const std::string& name) const;
  // The platform's lookups by name (ControlByName, ControlArray, Controls), with the errors VB
  // raises: 730 for an unknown name, 5 for an array without index or an index without array,
  // 340 for an index the array lacks.
  std::shared_ptr<platform::ui::Control> ControlNamed(const std::string& name) const;
  std::shared_ptr<platform::ui::Control> ControlNamed(const std::string& name, int16_t index) const;
  std::vector<std::shared_ptr<platform::ui::Control>> ArrayNamed(const std::string& name) const;
  std::vector<std::shared_ptr<platform::ui::Control>> EveryControl() const;

  // The keyboard focus: moving it raises LostFocus on the control that had it, then GotFocus.
  std::shared_ptr<ControlImpl> Focused() const { return focused_.lock(); }
  void MoveFocus(const std::shared_ptr<ControlImpl>& to);
  // The first control in tab order that can take the focus gets it (nothing when one has it).
  void FocusFirst();
  // Forgets the focus without events (the window is gone).
  void DropFocus() { focused_.reset(); }

  // Puts every control back into its design-time state, without events.
  void ResetControls();

  // The surface's state and its controls, one line each, for `dump window`.
  virtual std::vector<std::string> Describe() const;
  // The surface's controls, indented by their containers.
  void DescribeControls(std::vector<std::string>& out) const;

 private:
  void RequireArray(const std::string& name) const;
  void Add(const ControlLayout& layout, const std::shared_ptr<ControlImpl>& container);

  std::string name_;
  std::vector<std::shared_ptr<ControlImpl>> controls_;
  std::weak_ptr<ControlImpl> focused_;
};

}  // namespace sim::ui
