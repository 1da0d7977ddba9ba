// The steps of the handlers that ignore errors without logging them ("On Error Resume Next"):
// a failing step is skipped and the next one runs.
#pragma once

namespace quorvel {

template <class F>
void Quietly(F&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace quorvel
