#include "addin/shell/modCommandBars.h"

#include <optional>

#include "addin/shell/Quietly.h"
#include "common/Deref.h"

namespace modCommandBars {

namespace of = platform::office;
using quorvel::Deref;
using quorvel::Quietly;

std::shared_ptr<of::CommandBarButton> AddCommandBarButton(const std::string& nameText,
                                                          const std::shared_ptr<of::CommandBarPopup>& menu,
                                                          const std::string& caption, const std::string& parameter,
                                                          const std::string& tooltip, int16_t faceId, bool beginGroup,
                                                          int16_t style, int16_t position) {
  std::shared_ptr<of::CommandBarButton> button;
  Quietly([&] {
    const std::optional<int32_t> before = position != 0 ? std::optional<int32_t>(position) : std::nullopt;
    button = std::dynamic_pointer_cast<of::CommandBarButton>(
        Deref(menu)->Controls()->Add(of::msoControlButton, 1, parameter, before, true));
  });
  Quietly([&] { Deref(button)->SetCaption(caption); });
  Quietly([&] { Deref(button)->SetTag(parameter); });
  if (style != of::msoButtonCaption) Quietly([&] { Deref(button)->SetFaceId(faceId); });
  Quietly([&] { Deref(button)->SetStyle(static_cast<of::MsoButtonStyle>(style)); });
  Quietly([&] { Deref(button)->SetTooltipText(tooltip); });
  Quietly([&] { Deref(button)->SetBeginGroup(beginGroup); });
  Quietly([&] { Deref(button)->SetOnAction("<!" + nameText + ">"); });
  return button;
}

}  // namespace modCommandBars
