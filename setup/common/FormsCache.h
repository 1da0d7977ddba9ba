// What the setup programs share about Outlook's processes and its forms cache: the WMI query
// that finds Outlook, and the check that makes the forms-cache path safe to delete.
#pragma once

#include <string>

namespace setup {

// The local machine's root\cimv2, and Outlook's processes in it.
constexpr const char* WmiMoniker = "winmgmts:{impersonationLevel=impersonate}!\\\\.\\root\\cimv2";
constexpr const char* OutlookQuery = "Select * from Win32_Process Where Name = 'outlook.exe'";
// The forms cache below a user profile.
constexpr const char* FormsCacheFolder = "\\Local Settings\\Application Data\\Microsoft\\Forms";

// "C:\Users\user": a drive, then names that are neither "." nor ".." and hold no wildcard or
// character that Windows forbids in a name.
bool IsPlainAbsolutePath(const std::string& path);
// The forms cache of a profile folder, or "" unless the profile is a plain absolute path of an
// existing folder (a recursive delete of anything else could reach elsewhere).
std::string FormsCacheOf(const std::string& profile);

}  // namespace setup
