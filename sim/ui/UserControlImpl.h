// A user control of the stand-in: the surface of an ActiveX control made by a library of the
// system, laid out from its <usercontrol> layout at once (nothing loads later). Its container
// (a custom task pane) sites it in a window: it says where the control is shown, whether it
// is shown now and which window the user's input activates. Scripts reach it under the name
// its container gives ("pane").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "sim/ui/Layout.h"
#include "sim/ui/Surface.h"

namespace sim::ui {

class UserControlImpl final : public platform::ui::UserControl, public Surface {
 public:
  static std::shared_ptr<UserControlImpl> Create(std::shared_ptr<const FormLayout> layout);
  explicit UserControlImpl(std::shared_ptr<const FormLayout> layout);

  // platform::ui::UserControl
  std::string Name() const override { return layout_->name; }
  int32_t Width() const override { return layout_->width; }
  int32_t Height() const override { return layout_->height; }
  bool Shown() const override { return shown_; }
  std::shared_ptr<platform::ui::Control> ControlByName(const std::string& name) const override {
    return ControlNamed(name);
  }
  std::shared_ptr<platform::ui::Control> ControlByName(const std::string& name, int16_t index) const override {
    return ControlNamed(name, index);
  }
  std::vector<std::shared_ptr<platform::ui::Control>> ControlArray(const std::string& name) const override {
    return ArrayNamed(name);
  }
  std::vector<std::shared_ptr<platform::ui::Control>> Controls() const override { return EveryControl(); }

  // ---- For the container ----
  // Sites the control: `where` names the container for messages and the dump ("task pane
  // \"Quorvel\" of \"Untitled - IPM.Activity\""); `activate` brings the container's window to
  // the front when the user acts on the control.
  void Site(std::string where, std::function<void()> activate);
  // The container shows or hides the control; a removed container leaves it unsited for good.
  void SetShown(bool shown);
  void Unsite();

  // Surface
  std::string InputRefusal() const override;
  void BeginUserInput() override;
  bool CanTakeFocus() const override { return shown_; }
  std::vector<std::string> Describe() const override;

 private:
  std::shared_ptr<const FormLayout> layout_;
  std::string where_;
  std::function<void()> activate_;
  bool sited_ = false;
  bool shown_ = false;
};

}  // namespace sim::ui
