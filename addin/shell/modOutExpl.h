// The explorer windows: each is wrapped in a clsExplWrap that builds its classic menu; the
// wrappers live in colExplWrap until the add-in shuts down.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Outlook.h"

namespace modOutExpl {

// Wraps the window (its menu is built at once) and adds the wrapper to colExplWrap under the
// decimal text of WrapperKeyCounter, which then goes up by 1, also when adding failed. Errors
// are ignored without logging; every step is attempted.
void AddExpl(const std::shared_ptr<platform::outlook::Explorer>& explorer);

// Makes the first folder of a data-folder kind the current folder of OutlookApp's active
// explorer (whichever window the command came from). No guard: a missing folder raises 91
// into the caller, whose guard logs it, and the explorer keeps its folder.
void ShowDataFolder(int32_t kind);

}  // namespace modOutExpl
