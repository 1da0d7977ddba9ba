// The errors Outlook raises: VB's run-time errors and Outlook's own, all with Outlook as their
// source. Internal.
#pragma once

#include <cstdint>
#include <string>

namespace sim::outlook {

constexpr const char* kOutlookSource = "Microsoft Outlook";

// A VB run-time error (5, 13, 91, 429, 438, ...) with its standard text.
[[noreturn]] void RaiseVb(int32_t number);
// One of Outlook's own errors (platform::outlook::olerr) with its text.
[[noreturn]] void Raise(int32_t number, const std::string& text);
// Outlook's error for a write that the disk has no room for (MAPI_E_NOT_ENOUGH_DISK).
[[noreturn]] void RaiseNotEnoughDisk();
// Outlook's error for another refusal of the host, a Windows error code (sim::HostError): that
// error as its HRESULT, in Windows' words ("The media is write protected.", "Access is
// denied.", ...); a full disk as RaiseNotEnoughDisk.
[[noreturn]] void RaiseHostRefusal(long win32Code);
// Whether an error is one of those two: the host refused the file, whatever its contents.
bool IsHostRefusal(int32_t number);

}  // namespace sim::outlook
