// Inspector windows (an item's window) and the Inspectors collection. Headless: opening and
// closing are recorded in the transcript. Internal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Outlook.h"
#include "sim/outlook/Session.h"
#include "sim/outlook/WindowT.h"

namespace sim::outlook {

// The custom form an item window shows, made by the forms stand-in (sim/forms) when the
// window is shown or its pages are first asked for.
class InspectorForm {
 public:
  virtual ~InspectorForm() = default;
  virtual std::shared_ptr<platform::forms::Pages> ModifiedFormPages() = 0;
  virtual void ShowFormPage(const std::string& pageName) = 0;
  virtual void HideFormPage(const std::string& pageName) = 0;
};
// Makes the form of an item window; the forms stand-in registers it when it is loaded.
using InspectorFormFactory =
    std::function<std::shared_ptr<InspectorForm>(const std::shared_ptr<platform::outlook::Inspector>&)>;
void SetInspectorFormFactory(InspectorFormFactory factory);

class InspectorImpl final : public WindowT<platform::outlook::Inspector>,
                            public std::enable_shared_from_this<InspectorImpl> {
 public:
  InspectorImpl(std::shared_ptr<Session> session, std::shared_ptr<platform::outlook::Item> item);

  std::shared_ptr<platform::outlook::Item> CurrentItem() const override { return item_; }
  std::string Caption() const override;
  void Activate() override;
  void Display(bool modal) override;
  void Close(platform::outlook::OlInspectorClose saveMode) override;
  std::shared_ptr<platform::forms::Pages> ModifiedFormPages() override;
  void ShowFormPage(const std::string& pageName) override;
  void HideFormPage(const std::string& pageName) override;
  std::shared_ptr<platform::office::CommandBars> CommandBars() override;

  // Shows the window: NewInspector, then the item's Open (Cancel leaves it unshown).
  void Show();
  // The window goes away (after the item's Close): the inspector's Close event follows.
  void WindowClosed();
  bool Shown() const { return shown_; }

 private:
  std::string Describe() const;
  // The window's custom form, made on first need; raises when no forms stand-in is loaded.
  InspectorForm& Form();

  std::shared_ptr<Session> session_;
  std::shared_ptr<platform::outlook::Item> item_;
  bool shown_ = false;
  std::shared_ptr<InspectorForm> form_;
  std::shared_ptr<platform::office::CommandBars> commandBars_;  // made on first use
};

class InspectorsImpl final : public platform::outlook::Inspectors {
 public:
  explicit InspectorsImpl(std::weak_ptr<Session> session) : session_(std::move(session)) {}
  int32_t Count() const override;
  std::shared_ptr<platform::outlook::Inspector> Item(int32_t index) const override;
  std::shared_ptr<platform::outlook::Inspector> Add(
      const std::shared_ptr<platform::outlook::Item>& item) override;

 private:
  std::shared_ptr<Session> Get() const;
  std::weak_ptr<Session> session_;
};

}  // namespace sim::outlook
