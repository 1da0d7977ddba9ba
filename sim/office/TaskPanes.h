// Custom task panes (Office 2007 and later): the factory Office hands each add-in, and the
// panes it makes. A pane hosts a new control made from its ProgID's registered library (the
// COM-like loading of InprocServer.h) in an explorer or item window, starts hidden, and goes
// away with its window. Showing and hiding a pane is printed in the transcript. A control that
// draws on a user control (platform::ui::ActiveXControl) is shown and hidden with its pane,
// and scripts reach it as "pane" in the active item window. Internal.
#pragma once

#include <memory>
#include <string>

#include "platform/Events.h"
#include "platform/Office.h"
#include "platform/Outlook.h"

namespace sim::office {

class CustomTaskPaneImpl final : public platform::office::CustomTaskPane,
                                 public std::enable_shared_from_this<CustomTaskPaneImpl> {
 public:
  CustomTaskPaneImpl(std::string title, platform::ObjectRef window, platform::ObjectRef control,
                     std::weak_ptr<platform::outlook::Application> app);

  std::string Title() const override;
  platform::ObjectRef Window() const override;
  platform::ObjectRef ContentControl() const override;
  bool Visible() const override;
  void SetVisible(bool v) override;
  platform::office::MsoCTPDockPosition DockPosition() const override;
  void SetDockPosition(platform::office::MsoCTPDockPosition v) override;
  platform::office::MsoCTPDockPositionRestrict DockPositionRestrict() const override;
  void SetDockPositionRestrict(platform::office::MsoCTPDockPositionRestrict v) override;
  int32_t Width() const override;
  void SetWidth(int32_t v) override;
  int32_t Height() const override;
  void SetHeight(int32_t v) override;
  void Delete() override;

  // Follows its window: the pane is deleted when the window closes.
  void Attach();
  // Sites a control that draws on a user control in the pane's window: the control is shown
  // while the pane is, and scripts reach it as "pane" while its window is the active item
  // window.
  void SiteControl();
  bool InActiveInspector() const;

 private:
  void RequireLive() const;
  std::string WindowText() const;

  std::string title_;
  std::weak_ptr<platform::IDispatch> window_;
  platform::ObjectRef control_;
  bool visible_ = false;
  bool deleted_ = false;
  platform::office::MsoCTPDockPosition dock_ = platform::office::msoCTPDockPositionRight;
  platform::office::MsoCTPDockPositionRestrict restrict_ = platform::office::msoCTPDockPositionRestrictNone;
  int32_t width_ = 250;
  int32_t height_ = 400;
  std::weak_ptr<platform::outlook::Application> app_;
  platform::Connection windowClose_;
};

class CTPFactoryImpl final : public platform::office::ICTPFactory {
 public:
  explicit CTPFactoryImpl(std::weak_ptr<platform::outlook::Application> app) : app_(std::move(app)) {}
  std::shared_ptr<platform::office::CustomTaskPane> CreateCTP(const std::string& progId, const std::string& title,
                                                              const platform::ObjectRef& window) override;

 private:
  std::weak_ptr<platform::outlook::Application> app_;
};

}  // namespace sim::office
