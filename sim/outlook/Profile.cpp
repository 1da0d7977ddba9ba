#include "sim/outlook/Profile.h"
#include "sim/outlook/OutlookError.h"

#include <cstdio>
#include <optional>

#include "platform/ComError.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"
#include "sim/windows/Machine.h"

namespace sim::outlook::profile {

using namespace platform::win;

namespace {

std::string StoresKey() { return std::string(kProfilesKey) + "\\" + kProfileName + "\\Stores"; }

std::string ValueName(size_t i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Store%03zu", i + 1);
  return buf;
}

}  // namespace

std::optional<std::vector<std::string>> ReadStores() {
  HKEY key;
  if (RegOpenKeyEx(Hive::CurrentUser, StoresKey(), KEY_READ, key) != ERROR_SUCCESS)
    return std::nullopt;
  std::vector<std::string> out;
  for (size_t i = 0;; ++i) {
    uint32_t type = 0, size = 0;
    std::vector<uint8_t> data;
    if (RegQueryValueEx(key, ValueName(i), &type, &data, &size) != ERROR_SUCCESS) break;
    if (type == REG_SZ && !RegSzText(data).empty()) out.push_back(RegSzText(data));
  }
  RegCloseKey(key);
  return out;
}

void WriteStores(const std::vector<std::string>& paths) {
  // One machine transaction: a process ended part way leaves the profile as it was, never a
  // stores key without its stores (which the next start would read as a profile with none).
  sim::MachineRef machine;
  std::optional<sim::SqliteDb::Transaction> all;
  if (machine) all.emplace(machine->Db());
  HKEY root;
  if (RegCreateKeyEx(Hive::CurrentUser, kProfilesKey, KEY_ALL_ACCESS, root) == ERROR_SUCCESS) {
    RegSetValueEx(root, "DefaultProfile", REG_SZ, RegSzBytes(kProfileName));
    RegCloseKey(root);
  }
  HKEY key;
  if (RegCreateKeyEx(Hive::CurrentUser, StoresKey(), KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
    Raise(platform::outlook::olerr::Failed,
                             "The profile could not be written.");
  for (size_t i = 0; i < paths.size(); ++i)
    RegSetValueEx(key, ValueName(i), REG_SZ, RegSzBytes(paths[i]));
  for (size_t i = paths.size();; ++i) {
    uint32_t type = 0, size = 0;
    if (RegQueryValueEx(key, ValueName(i), &type, nullptr, &size) != ERROR_SUCCESS) break;
    RegDeleteValue(key, ValueName(i));
  }
  RegCloseKey(key);
  if (all) all->Commit();
}

}  // namespace sim::outlook::profile
