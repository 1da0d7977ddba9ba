#include "sim/ui/UserControlImpl.h"

#include "sim/ui/ControlImpl.h"

namespace sim::ui {

std::shared_ptr<UserControlImpl> UserControlImpl::Create(std::shared_ptr<const FormLayout> layout) {
  auto control = std::make_shared<UserControlImpl>(std::move(layout));
  control->Build(control->layout_->controls);
  return control;
}

UserControlImpl::UserControlImpl(std::shared_ptr<const FormLayout> layout)
    : Surface(layout->name), layout_(std::move(layout)) {}

void UserControlImpl::Site(std::string where, std::function<void()> activate) {
  where_ = std::move(where);
  activate_ = std::move(activate);
  sited_ = true;
}

void UserControlImpl::SetShown(bool shown) {
  shown_ = sited_ && shown;
  if (!shown_) DropFocus();
}

void UserControlImpl::Unsite() {
  SetShown(false);
  sited_ = false;
  activate_ = nullptr;
}

std::string UserControlImpl::InputRefusal() const {
  if (!sited_) return "the control " + Name() + " is in no window";
  if (!shown_) return "the control " + Name() + " is hidden (" + where_ + ")";
  return {};
}

void UserControlImpl::BeginUserInput() {
  if (activate_) activate_();
}

std::vector<std::string> UserControlImpl::Describe() const {
  std::string head = "usercontrol " + Name() + " " + std::to_string(layout_->width) + "x" +
                     std::to_string(layout_->height);
  if (sited_) head += " in " + where_;
  if (!shown_) head += " hidden";
  std::vector<std::string> out{head};
  DescribeControls(out);
  return out;
}

}  // namespace sim::ui
