#include "sim/ui/Surface.h"

#include <algorithm>

#include "platform/ComError.h"
#include "sim/ui/ControlFactory.h"
#include "sim/ui/ControlImpl.h"

namespace sim::ui {

Surface::Surface(std::string name) : name_(std::move(name)) {}

Surface::~Surface() = default;

void Surface::Build(const std::vector<ControlLayout>& layouts) {
  for (auto& layout : layouts) Add(layout, nullptr);
}

void Surface::Add(const ControlLayout& layout, const std::shared_ptr<ControlImpl>& container) {
  auto control = MakeControl(layout, shared_from_this(), container);
  controls_.push_back(control);
  for (auto& child : layout.children) Add(child, control);
}

std::shared_ptr<ControlImpl> Surface::Find(const std::string& name, int16_t index) const {
  for (auto& c : controls_)
    if (c->NameOf() == name && c->IndexOf() == index) return c;
  return nullptr;
}

std::vector<std::shared_ptr<ControlImpl>> Surface::FindArray(const std::string& name) const {
  std::vector<std::shared_ptr<ControlImpl>> members;
  for (auto& c : controls_)
    if (c->NameOf() == name && c->IndexOf() >= 0) members.push_back(c);
  std::sort(members.begin(), members.end(), [](auto& a, auto& b) { return a->IndexOf() < b->IndexOf(); });
  return members;
}

bool Surface::HasName(const std::string& name) const {
  return std::any_of(controls_.begin(), controls_.end(), [&](auto& c) { return c->NameOf() == name; });
}

bool Surface::IsArray(const std::string& name) const {
  return std::any_of(controls_.begin(), controls_.end(),
                     [&](auto& c) { return c->NameOf() == name && c->IndexOf() >= 0; });
}

std::shared_ptr<platform::ui::Control> Surface::ControlNamed(const std::string& name) const {
  if (auto c = Find(name, -1)) return c->Interface();
  if (IsArray(name))
    throw platform::ComError(platform::errnum::InvalidProcedureCall,
                             "Invalid procedure call or argument: " + name + " is a control array");
  throw platform::ComError(platform::ui::uierr::ControlNotFound, "Control '" + name + "' not found");
}

void Surface::RequireArray(const std::string& name) const {
  if (!HasName(name)) throw platform::ComError(platform::ui::uierr::ControlNotFound, "Control '" + name + "' not found");
  if (!IsArray(name))
    throw platform::ComError(platform::errnum::InvalidProcedureCall,
                             "Invalid procedure call or argument: " + name + " is not a control array");
}

std::shared_ptr<platform::ui::Control> Surface::ControlNamed(const std::string& name, int16_t index) const {
  RequireArray(name);
  if (auto c = Find(name, index)) return c->Interface();
  throw platform::ComError(platform::ui::uierr::ControlArrayElementMissing,
                           "Control array element '" + std::to_string(index) + "' doesn't exist");
}

std::vector<std::shared_ptr<platform::ui::Control>> Surface::ArrayNamed(const std::string& name) const {
  RequireArray(name);
  std::vector<std::shared_ptr<platform::ui::Control>> members;
  for (auto& c : FindArray(name)) members.push_back(c->Interface());
  return members;
}

std::vector<std::shared_ptr<platform::ui::Control>> Surface::EveryControl() const {
  std::vector<std::shared_ptr<platform::ui::Control>> all;
  for (auto& c : controls_) all.push_back(c->Interface());
  return all;
}

void Surface::MoveFocus(const std::shared_ptr<ControlImpl>& to) {
  auto from = focused_.lock();
  if (from == to) return;
  focused_ = to;
  // A handler of LostFocus may move the focus elsewhere; GotFocus then goes to where it is.
  if (from) from->FireLostFocus();
  if (auto now = focused_.lock(); now && now == to) to->FireGotFocus();
}

void Surface::FocusFirst() {
  if (focused_.lock()) return;
  std::shared_ptr<ControlImpl> first;
  for (auto& c : controls_) {
    if (!c->TakesFocus() || !c->ShownOnSurface() || !c->EnabledOnSurface()) continue;
    if (!first || c->RawTabIndex() < first->RawTabIndex()) first = c;
  }
  if (first) MoveFocus(first);
}

std::vector<std::string> Surface::Describe() const {
  std::vector<std::string> out{"surface " + name_};
  DescribeControls(out);
  return out;
}

void Surface::DescribeControls(std::vector<std::string>& out) const {
  for (auto& c : controls_) {
    std::string indent = "  ";
    for (auto k = c->Container(); k; k = k->Container()) indent += "  ";
    c->Describe(out, indent);
  }
}

void Surface::ResetControls() {
  focused_.reset();
  for (auto& c : controls_) c->ResetToDesign();
}

}  // namespace sim::ui
