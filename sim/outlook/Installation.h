// Which Outlook the sandbox machine has installed, and the automation ProgIDs that make it.
//
// The installed version is a setting of the machine ("outlook.version"; "14.0.0.7015" when
// never set, "" for no Outlook). Setting it also writes what an installation leaves in the
// registry: HKCR\Outlook.Application with CurVer "Outlook.Application.<major>",
// HKCR\Outlook.Application.<major>, and HKLM\SOFTWARE\Microsoft\Office\<major>.0\Outlook with
// its InstallRoot. "Outlook.Application" creates the running Outlook when any version is
// installed; "Outlook.Application.<n>" (9, 10, 11, 12, 14) only when that major version is.
#pragma once

#include <string>

namespace sim::outlook {

constexpr const char* kDefaultOutlookVersion = "14.0.0.7015";

std::string InstalledVersion();  // "" when no Outlook is installed
int InstalledMajorVersion();     // 0 when none
// "14" or "14.0.0.7015": a bare major number takes that release's usual full version;
// anything else but "" (no Outlook) raises and changes nothing.
void SetInstalledVersion(const std::string& version);
std::string FullVersionOf(const std::string& version);

}  // namespace sim::outlook
