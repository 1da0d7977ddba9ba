#include "sim/ui/FormImpl.h"

#include <stdexcept>

#include "platform/ComError.h"
#include "platform/Windows.h"
#include "sim/ui/CommandButtonImpl.h"
#include "sim/ui/ControlImpl.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TranscriptText.h"

namespace sim::ui {

namespace ui = platform::ui;

namespace {

int TwipsPerPixel(int value) { return value > 0 ? value : 15; }

[[noreturn]] void Raise(int32_t number, const std::string& description) {
  throw platform::ComError(number, description);
}

std::string MessageOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown failure";
  }
}

}  // namespace

std::shared_ptr<FormImpl> FormImpl::Create(std::shared_ptr<const FormLayout> layout) {
  auto form = std::make_shared<FormImpl>(std::move(layout));
  form->Build(form->layout_->controls);
  form->caption_ = form->layout_->caption;
  return form;
}

FormImpl::FormImpl(std::shared_ptr<const FormLayout> layout) : Surface(layout->name), layout_(std::move(layout)) {}

FormImpl::~FormImpl() = default;

std::shared_ptr<FormImpl> FormImpl::Self() { return std::static_pointer_cast<FormImpl>(shared_from_this()); }

// ---- Loading ----

void FormImpl::Touch() {
  if (state_ == State::Unloaded) LoadWindow(nullptr);
}

void FormImpl::Load() { Touch(); }

void FormImpl::LoadWindow(const std::shared_ptr<FormImpl>& owner) {
  auto self = Self();
  state_ = State::Loading;
  ResetControls();
  caption_ = layout_->caption;
  visible_ = false;
  everShown_ = false;
  enabled_ = true;
  topmost_ = false;
  mousePointer_ = ui::vbDefault;
  modalDepth_ = 0;
  width_ = layout_->width;
  height_ = layout_->height;
  Place(owner);
  hwnd_ = windows::Register(self);
  // An error of Load reaches the code that touched the form; the window stays loaded.
  struct Loaded {
    FormImpl& f;
    ~Loaded() {
      if (f.state_ == State::Loading) f.state_ = State::Loaded;
    }
  } loaded{*this};
  load_.Fire();
}

void FormImpl::Place(const std::shared_ptr<FormImpl>& owner) {
  left_ = layout_->left;
  top_ = layout_->top;
  const auto screen = platform::win::GetScreenMetrics();
  const int tx = TwipsPerPixel(screen.TwipsPerPixelX), ty = TwipsPerPixel(screen.TwipsPerPixelY);
  // Centring is done in whole pixels, as Windows places windows.
  auto centre = [&](int32_t areaLeft, int32_t areaTop, int32_t areaWidth, int32_t areaHeight) {
    left_ = areaLeft + (areaWidth / tx - width_ / tx) / 2 * tx;
    top_ = areaTop + (areaHeight / ty - height_ / ty) / 2 * ty;
  };
  switch (layout_->startUpPosition) {
    case 1:  // centre on the owner, or on the screen without one
      if (owner && owner->IsLoaded())
        centre(owner->left_, owner->top_, owner->width_, owner->height_);
      else
        centre(0, 0, screen.WidthTwips, screen.HeightTwips);
      break;
    case 2:
      centre(0, 0, screen.WidthTwips, screen.HeightTwips);
      break;
    default:
      break;
  }
}

// ---- Showing and hiding ----

void FormImpl::Show(int16_t modal, const std::shared_ptr<ui::Form>& owner) {
  if (modal != ui::vbModeless && modal != ui::vbModal) throw platform::ComError::Vb(platform::errnum::InvalidProcedureCall);
  auto self = Self();
  if (state_ == State::Unloaded) {
    LoadWindow(std::dynamic_pointer_cast<FormImpl>(owner));
    // A form that unloaded itself while loading cannot be shown.
    if (state_ == State::Unloaded) Raise(ui::uierr::ObjectWasUnloaded, "Object was unloaded");
  }
  if (modal == ui::vbModeless) {
    MakeVisible(false, true);
    return;
  }
  if (visible_) Raise(ui::uierr::FormAlreadyDisplayed, "Form already displayed; can't show modally");
  RunModalLoop();
}

void FormImpl::MakeVisible(bool modal, bool activate) {
  if (!visible_) {
    visible_ = true;
    showSequence_ = windows::NextShowSequence();
    std::string line = everShown_ ? "window show " + Name() : "window open " + Name() + " " + sim::Quoted(caption_);
    if (modal) line += " modal";
    if (!everShown_ && topmost_) line += " topmost";
    everShown_ = true;
    sim::Sandbox::Transcript(line);
  }
  if (activate) windows::Activate(Self());
}

void FormImpl::RunModalLoop() {
  auto self = Self();
  ++modalDepth_;
  windows::PushModal(self);
  struct Leave {
    FormImpl& f;
    ~Leave() {
      --f.modalDepth_;
      windows::PopModal(&f);
    }
  } leave{*this};
  MakeVisible(true, true);
  // The loop runs until the window is hidden or unloaded, as a modal message loop does.
  while (state_ != State::Unloaded && visible_) {
    if (LoopFailurePending()) Abandon("a failure ended the message loop");
    bool more = false, noLoop = false;
    try {
      more = windows::RunStep(noLoop);
    } catch (...) {
      windows::RecordFailure(std::current_exception());
      Abandon(MessageOf(std::current_exception()));
    }
    if (!more && state_ != State::Unloaded && visible_) {
      const std::string what = "the modal window " + Name() + " " + sim::Quoted(caption_) + " was still open";
      const std::string why = noLoop ? "no message loop runs: " + what : "the script ended while " + what;
      windows::RecordFailure(std::make_exception_ptr(std::runtime_error(why)));
      Abandon(why);
    }
  }
}

void FormImpl::Abandon(const std::string& why) {
  Destroy(true);
  throw platform::ComError(platform::errnum::E_FAIL, "The window " + Name() + " was abandoned: " + why);
}

void FormImpl::Hide() {
  Touch();
  if (!visible_) return;
  visible_ = false;
  sim::Sandbox::Transcript("window hide " + Name());
  windows::Deactivated(this);
}

void FormImpl::SetVisible(bool value) {
  if (value)
    Show(ui::vbModeless);
  else
    Hide();
}

// ---- Unloading ----

void FormImpl::UnloadWith(int16_t mode) {
  if (state_ == State::Unloaded) return;
  auto self = Self();
  int16_t cancel = 0;
  queryUnload_.Fire(cancel, mode);
  if (cancel != 0 || state_ == State::Unloaded) return;
  unload_.Fire(cancel);
  if (cancel != 0 || state_ == State::Unloaded) return;
  Destroy(false);
}

void FormImpl::CloseByUser() { UnloadWith(ui::vbFormControlMenu); }

void FormImpl::Destroy(bool abandoned) {
  if (state_ == State::Unloaded) return;
  auto self = Self();  // the registry may hold the last reference
  if (abandoned)
    sim::Sandbox::Transcript("window abandoned " + Name());
  else if (everShown_)
    sim::Sandbox::Transcript("window close " + Name());
  visible_ = false;
  everShown_ = false;
  state_ = State::Unloaded;
  DropFocus();
  windows::Unregister(this);
  hwnd_ = 0;
}

// ---- Properties ----

std::string FormImpl::Caption() const {
  const_cast<FormImpl*>(this)->Touch();
  return caption_;
}

void FormImpl::SetCaption(const std::string& value) {
  Touch();
  caption_ = value;
}

bool FormImpl::Visible() const {
  const_cast<FormImpl*>(this)->Touch();
  return visible_;
}

bool FormImpl::Enabled() const {
  const_cast<FormImpl*>(this)->Touch();
  return enabled_;
}

void FormImpl::SetEnabled(bool value) {
  Touch();
  enabled_ = value;
}

int32_t FormImpl::Left() const {
  const_cast<FormImpl*>(this)->Touch();
  return left_;
}

void FormImpl::SetLeft(int32_t twips) {
  Touch();
  left_ = twips;
}

int32_t FormImpl::Top() const {
  const_cast<FormImpl*>(this)->Touch();
  return top_;
}

void FormImpl::SetTop(int32_t twips) {
  Touch();
  top_ = twips;
}

int32_t FormImpl::Width() const {
  const_cast<FormImpl*>(this)->Touch();
  return width_;
}

void FormImpl::SetWidth(int32_t twips) {
  Touch();
  if (twips < 0) Raise(ui::uierr::InvalidPropertyValue, "Invalid property value");
  width_ = twips;
}

int32_t FormImpl::Height() const {
  const_cast<FormImpl*>(this)->Touch();
  return height_;
}

void FormImpl::SetHeight(int32_t twips) {
  Touch();
  if (twips < 0) Raise(ui::uierr::InvalidPropertyValue, "Invalid property value");
  height_ = twips;
}

int32_t FormImpl::ScaleWidth() const {
  const_cast<FormImpl*>(this)->Touch();
  return std::max(0, width_ - (layout_->width - layout_->clientWidth));
}

int32_t FormImpl::ScaleHeight() const {
  const_cast<FormImpl*>(this)->Touch();
  return std::max(0, height_ - (layout_->height - layout_->clientHeight));
}

int16_t FormImpl::MousePointer() const {
  const_cast<FormImpl*>(this)->Touch();
  return mousePointer_;
}

void FormImpl::SetMousePointer(int16_t pointer) {
  Touch();
  // VB's pointers are 0 to 15 and 99 (custom).
  if ((pointer < 0 || pointer > 15) && pointer != 99) Raise(ui::uierr::InvalidPropertyValue, "Invalid property value");
  mousePointer_ = pointer;
  windows::RecordPointer(Name(), pointer);
}

std::intptr_t FormImpl::hWnd() {
  Touch();
  return hwnd_;
}

std::shared_ptr<ui::Control> FormImpl::ActiveControl() const {
  const_cast<FormImpl*>(this)->Touch();
  auto f = Focused();
  return f ? f->Interface() : nullptr;
}

void FormImpl::Refresh() { Touch(); }

// ---- Controls ----

std::shared_ptr<ui::Control> FormImpl::ControlByName(const std::string& name) const { return ControlNamed(name); }

std::shared_ptr<ui::Control> FormImpl::ControlByName(const std::string& name, int16_t index) const {
  return ControlNamed(name, index);
}

std::vector<std::shared_ptr<ui::Control>> FormImpl::ControlArray(const std::string& name) const {
  return ArrayNamed(name);
}

std::vector<std::shared_ptr<ui::Control>> FormImpl::Controls() const { return EveryControl(); }

// ---- User input ----

std::string FormImpl::InputRefusal() const {
  if (state_ != State::Loaded) return "the window " + Name() + " is not open";
  if (!visible_) return "the window " + Name() + " is hidden";
  if (!enabled_) return "the window " + Name() + " is disabled";
  // A modal window blocks every window that was shown before it.
  if (auto top = TopModalWindow(); top && top.get() != this && showSequence_ < top->showSequence_)
    return "the window " + Name() + " is blocked by " + ModalRefusal();
  return {};
}

void FormImpl::BeginUserInput() { windows::Activate(Self()); }

bool FormImpl::CanTakeFocus() const {
  // A window below a modal one is disabled, as VB disables the other forms.
  return state_ == State::Loaded && InputRefusal().empty();
}

bool FormImpl::PressKey(bool escape) {
  if (auto why = InputRefusal(); !why.empty()) throw std::runtime_error(why);
  for (auto& c : AllControls()) {
    auto* button = dynamic_cast<CommandButtonImpl*>(c.get());
    if (!button || !c->Design().BoolAttribute(escape ? "cancel" : "default", false)) continue;
    // The key presses the button only while the button can be pressed.
    if (!c->ShownOnSurface() || !c->EnabledOnSurface()) return false;
    BeginUserInput();
    button->SetValue(true);
    return true;
  }
  return false;
}

// ---- Placement ----

void FormImpl::ApplyWindowPos(std::intptr_t insertAfter, int x, int y, int cx, int cy, uint32_t flags) {
  const auto screen = platform::win::GetScreenMetrics();
  const int tx = TwipsPerPixel(screen.TwipsPerPixelX), ty = TwipsPerPixel(screen.TwipsPerPixelY);
  if (!(flags & platform::win::SWP_NOMOVE)) {
    left_ = x * tx;
    top_ = y * ty;
  }
  if (!(flags & platform::win::SWP_NOSIZE)) {
    width_ = std::max(0, cx) * tx;
    height_ = std::max(0, cy) * ty;
  }
  if (!(flags & platform::win::SWP_NOZORDER)) {
    if (insertAfter == platform::win::HWND_TOPMOST)
      topmost_ = true;
    else if (insertAfter == platform::win::HWND_NOTOPMOST)
      topmost_ = false;
  }
  if (flags & platform::win::SWP_SHOWWINDOW) MakeVisible(false, !(flags & platform::win::SWP_NOACTIVATE));
  if ((flags & platform::win::SWP_HIDEWINDOW) && visible_) {
    visible_ = false;
    sim::Sandbox::Transcript("window hide " + Name());
    windows::Deactivated(this);
  }
}

// ---- Dump ----

std::vector<std::string> FormImpl::Describe() const {
  std::string head = "window " + Name() + " " + sim::Quoted(caption_);
  if (state_ == State::Unloaded) head += " unloaded";
  if (ShownModal()) head += " modal";
  if (!visible_) head += " hidden";
  if (!enabled_) head += " disabled";
  if (topmost_) head += " topmost";
  if (mousePointer_ != ui::vbDefault) head += " pointer " + std::to_string(mousePointer_);
  std::vector<std::string> out{head};
  DescribeControls(out);
  return out;
}

}  // namespace sim::ui
