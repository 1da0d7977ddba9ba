// Adds one item to a classic menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Office.h"

namespace modCommandBars {

// A temporary button in the popup's menu (before position, or appended when it is 0) with the
// caption, its Parameter and Tag the parameter text, the tooltip, the face (not set for style
// 2, caption only), the style, the group line and the OnAction text "<!" nameText ">". Errors
// are ignored without logging: every step is attempted on what the steps before produced, and
// nothing comes back when the button cannot be added.
std::shared_ptr<platform::office::CommandBarButton> AddCommandBarButton(
    const std::string& nameText, const std::shared_ptr<platform::office::CommandBarPopup>& menu,
    const std::string& caption, const std::string& parameter, const std::string& tooltip, int16_t faceId,
    bool beginGroup, int16_t style, int16_t position);

}  // namespace modCommandBars
