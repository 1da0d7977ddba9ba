// Item windows (Outlook's Inspector objects) and their collection. Headless: opening and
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
class ItemWindowForm {
 public:
  virtual ~ItemWindowForm() = default;
  virtual std::shared_ptr<platform::forms::Pages> ModifiedFormPages() = 0;
  virtual void ShowFormPage(const std::string& pageName) = 0;
  virtual void HideFormPage(const std::string& pageName) = 0;
};
// Makes the form of an item window; the forms stand-in registers it when it is loaded.
using ItemWindowFormFactory =
    std::function<std::shared_ptr<ItemWindowForm>(const std::shared_ptr<platform::outlook::Inspector>&)>;
void SetItemWindowFormFactory(ItemWindowFormFactory factory);

class ItemWindowImpl final : public WindowT<platform::outlook::Inspector>,
                             public std::enable_shared_from_this<ItemWindowImpl> {
 public:
  ItemWindowImpl(std::shared_ptr<Session> session, std::shared_ptr<platform::outlook::Item> item);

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
  ItemWindowForm& Form();

  std::shared_ptr<Session> session_;
  std::shared_ptr<platform::outlook::Item> item_;
  bool shown_ = false;
  std::shared_ptr<ItemWindowForm> form_;
  std::shared_ptr<platform::office::CommandBars> commandBars_;  // made on first use
};

class ItemWindowsImpl final : public platform::outlook::Inspectors {
 public:
  explicit ItemWindowsImpl(std::weak_ptr<Session> session) : session_(std::move(session)) {}
  int32_t Count() const override;
  std::shared_ptr<platform::outlook::Inspector> Item(int32_t index) const override;
  std::shared_ptr<platform::outlook::Inspector> Add(
      const std::shared_ptr<platform::outlook::Item>& item) override;

 private:
  std::shared_ptr<Session> Get() const;
  std::weak_ptr<Session> session_;
};

}  // namespace sim::outlook
