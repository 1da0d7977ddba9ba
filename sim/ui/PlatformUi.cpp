// The platform's UI functions: forms from their layouts, window placement, the Screen object.
#include "platform/Ui.h"
#include "platform/Windows.h"
#include "sim/ui/FormImpl.h"
#include "sim/ui/LayoutCatalog.h"
#include "sim/ui/UserControlImpl.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Machine.h"

namespace platform::ui {

std::shared_ptr<Form> CreateForm(const std::string& formName) {
  auto layout = sim::ui::FindLayout(formName);
  if (layout->userControl)
    throw ComError(errnum::InvalidProcedureCall, "The layout \"" + formName + "\" is a user control's, not a form's");
  return sim::ui::FormImpl::Create(std::move(layout));
}

std::shared_ptr<UserControl> CreateUserControl(const std::string& layoutName) {
  auto layout = sim::ui::FindLayout(layoutName);
  if (!layout->userControl)
    throw ComError(errnum::InvalidProcedureCall, "The layout \"" + layoutName + "\" is a form's, not a user control's");
  return sim::ui::UserControlImpl::Create(std::move(layout));
}

namespace {

class ScreenImpl : public Screen {
 public:
  int32_t Width() const override { return platform::win::GetScreenMetrics().WidthTwips; }
  int32_t Height() const override { return platform::win::GetScreenMetrics().HeightTwips; }
  int32_t TwipsPerPixelX() const override { return platform::win::GetScreenMetrics().TwipsPerPixelX; }
  int32_t TwipsPerPixelY() const override { return platform::win::GetScreenMetrics().TwipsPerPixelY; }
  int16_t MousePointer() const override { return sim::ui::ScreenMousePointer(); }
  void SetMousePointer(int16_t pointer) override {
    if ((pointer < 0 || pointer > 15) && pointer != 99)
      throw ComError(uierr::InvalidPropertyValue, "Invalid property value");
    sim::ui::SetScreenMousePointer(pointer);
  }
  std::shared_ptr<Form> ActiveForm() const override { return sim::ui::ActiveWindow(); }
};

}  // namespace

std::shared_ptr<Screen> GetScreen() { return std::make_shared<ScreenImpl>(); }

}  // namespace platform::ui

namespace platform::win {

int SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, uint32_t flags) {
  auto form = sim::ui::windows::ByHandle(hwnd);
  if (!form) {
    sim::SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  form->ApplyWindowPos(insertAfter, x, y, cx, cy, flags);
  return 1;
}

}  // namespace platform::win
