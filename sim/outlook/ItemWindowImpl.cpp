#include "sim/outlook/ItemWindowImpl.h"

#include <algorithm>

#include "platform/ComError.h"
#include "sim/office/OfficeHost.h"
#include "sim/outlook/ItemImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/Sandbox.h"

namespace sim::outlook {

using namespace platform::outlook;

namespace {

ItemWindowFormFactory& FormFactory() {
  static ItemWindowFormFactory factory;
  return factory;
}

}  // namespace

void SetItemWindowFormFactory(ItemWindowFormFactory factory) { FormFactory() = std::move(factory); }

ItemWindowImpl::ItemWindowImpl(std::shared_ptr<Session> session, std::shared_ptr<platform::outlook::Item> item)
    : WindowT(100, 100, 800, 600), session_(std::move(session)), item_(std::move(item)) {}

std::string ItemWindowImpl::Caption() const {
  std::string subject = item_->Subject();
  return (subject.empty() ? std::string("Untitled") : subject) + " - " + item_->MessageClass();
}

std::string ItemWindowImpl::Describe() const {
  std::string line = item_->MessageClass() + " \"" + item_->Subject() + "\"";
  if (auto mail = std::dynamic_pointer_cast<MailItem>(item_))
    line += " to \"" + mail->To() + "\"";
  return line;
}

void ItemWindowImpl::Activate() {
  if (!shown_) return;
  auto keep = shared_from_this();
  auto previous = session_->activeInspector.lock();
  if (previous.get() == this) return;
  session_->activeInspector = keep;
  if (previous && previous->shown_) previous->Deactivate.Fire();
  ActivateEvent.Fire();
}

ItemWindowForm& ItemWindowImpl::Form() {
  if (!form_) {
    if (!FormFactory())
      Raise(olerr::Failed, "The custom forms of this item cannot be shown.");
    form_ = FormFactory()(shared_from_this());
  }
  return *form_;
}

std::shared_ptr<platform::forms::Pages> ItemWindowImpl::ModifiedFormPages() {
  return Form().ModifiedFormPages();
}

void ItemWindowImpl::ShowFormPage(const std::string& pageName) { Form().ShowFormPage(pageName); }

void ItemWindowImpl::HideFormPage(const std::string& pageName) { Form().HideFormPage(pageName); }

std::shared_ptr<platform::office::CommandBars> ItemWindowImpl::CommandBars() {
  if (!commandBars_) commandBars_ = sim::office::NewInspectorCommandBars();
  return commandBars_;
}

void ItemWindowImpl::Show() {
  if (shown_) return Activate();
  auto keep = shared_from_this();
  // The form is loaded (and its controls bound to the item) before any handler sees the window.
  if (FormFactory()) Form();
  shown_ = true;
  session_->inspectors.push_back(keep);
  session_->Inspectors()->NewInspector.Fire(keep);
  bool cancel = false;
  if (shown_) item_->Open.Fire(cancel);
  if (cancel || !shown_) {
    // Open cancelled: the window never appears.
    auto& list = session_->inspectors;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    shown_ = false;
    form_.reset();
    BaseOf(*item_).InspectorClosed();
    return;
  }
  sim::Sandbox::Transcript("Outlook: inspector opened " + Describe());
  if (auto mail = std::dynamic_pointer_cast<MailItem>(item_); mail && !mail->Body().empty()) {
    // One transcript line per line of the body (ended by CR LF, CR or LF), indented.
    sim::Sandbox::Transcript("Outlook: mail body:");
    const std::string body = mail->Body();
    for (size_t from = 0; from < body.size();) {
      const size_t end = std::min(body.find_first_of("\r\n", from), body.size());
      sim::Sandbox::Transcript("  " + body.substr(from, end - from));
      from = end + (body.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
  }
  Activate();
}

void ItemWindowImpl::Display(bool) { Show(); }

void ItemWindowImpl::Close(OlInspectorClose saveMode) { item_->Close(saveMode); }

void ItemWindowImpl::WindowClosed() {
  auto keep = shared_from_this();
  BaseOf(*item_).InspectorClosed();
  if (!shown_) return;
  shown_ = false;
  auto& list = session_->inspectors;
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  if (session_->activeInspector.lock() == keep)
    session_->activeInspector = list.empty() ? std::weak_ptr<ItemWindowImpl>() : list.back();
  sim::Sandbox::Transcript("Outlook: inspector closed " + Describe());
  CloseEvent.Fire();
  form_.reset();
}

std::shared_ptr<Session> ItemWindowsImpl::Get() const {
  auto s = session_.lock();
  if (!s) RaiseNotFound();
  return s;
}

int32_t ItemWindowsImpl::Count() const { return static_cast<int32_t>(Get()->inspectors.size()); }

std::shared_ptr<Inspector> ItemWindowsImpl::Item(int32_t index) const {
  auto s = Get();
  if (index < 1 || static_cast<size_t>(index) > s->inspectors.size())
    Raise(olerr::Exception, "Array index out of bounds.");
  return s->inspectors[static_cast<size_t>(index - 1)];
}

std::shared_ptr<Inspector> ItemWindowsImpl::Add(const std::shared_ptr<platform::outlook::Item>& item) {
  if (!item) RaiseVb(platform::errnum::ObjectNotSet);
  auto insp = BaseOf(*item).Inspector();
  insp->Show();
  return insp;
}

}  // namespace sim::outlook
