// libqtest_pane.so: the ActiveX control "QTest.Pane" that custom task panes host. It reports
// its creation and its end to the transcript and answers a few calls by name.
#include <memory>
#include <string>
#include <vector>

#include "platform/ComServer.h"
#include "platform/Office.h"
#include "platform/Ui.h"
#include "sim/ui/LayoutCatalog.h"
#include "sim/windows/Sandbox.h"
#include "tests/addin_loading/SharedCounter.h"
#include "tests/addin_loading/TestClasses.h"

namespace {

using platform::ObjectRef;
using platform::Variant;

// The pane's surface: a note field under a label.
const char* kLayout = R"(<usercontrol name="qtestPane" width="2940" height="1500">
  <label name="lblNote" caption="Note:" left="120" top="120" width="2700" height="255"/>
  <textbox name="txtNote" left="120" top="420" width="2700" height="315"/>
</usercontrol>)";

class Pane final : public qtest::IQTestPane,
                   public platform::office::IDispatchByName,
                   public platform::ui::ActiveXControl {
 public:
  Pane() {
    sim::ui::RegisterLayout(kLayout, "qtestPane.xml");
    surface_ = platform::ui::CreateUserControl("qtestPane");
    auto note = surface_->ControlAs<platform::ui::TextBox>("txtNote");
    // The handler lives in the text box's own event: holding the box strongly would keep it alive.
    changed_ = note->Change().Connect([this, weak = std::weak_ptr(note)] {
      if (auto box = weak.lock()) Noted.Fire(box->Text());
    });
    sim::Sandbox::Transcript("QTest.Pane: created");
  }
  ~Pane() override { sim::Sandbox::Transcript("QTest.Pane: destroyed"); }

  std::shared_ptr<platform::ui::UserControl> HostedSurface() override { return surface_; }

  Variant InvokeByName(const std::string& name, const std::vector<Variant>& args) override {
    if (name == "CountShared") return qtest::NextSharedCount();
    if (name == "Caption") return caption_;
    if (name == "SetCaption") {
      caption_ = args.at(0).CStr();
      return {};
    }
    throw platform::ComError::Vb(platform::errnum::NotSupported, qtest::kPaneProgId);
  }

 private:
  std::string caption_ = "QTest pane";
  std::shared_ptr<platform::ui::UserControl> surface_;
  platform::Connection changed_;
};

platform::com::Server server({
    {qtest::kPaneProgId, qtest::kPaneClsid, "QTest pane control",
     [] { return ObjectRef(std::static_pointer_cast<qtest::IQTestPane>(std::make_shared<Pane>())); }},
});

}  // namespace

extern "C" platform::com::HRESULT DllRegisterServer() { return server.Register(); }
extern "C" platform::com::HRESULT DllUnregisterServer() { return server.Unregister(); }
extern "C" platform::com::HRESULT DllGetClassObject(const char* clsid, const char* iid, void** classObject) {
  return server.GetClassObject(clsid, iid, classObject);
}
extern "C" platform::com::HRESULT DllCanUnloadNow() { return server.CanUnloadNow(); }
