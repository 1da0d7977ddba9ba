#include "sim/outlook/Installation.h"

#include <cstdlib>

#include "platform/ComError.h"
#include "platform/Windows.h"
#include "sim/outlook/ApplicationImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/ComRegistry.h"
#include "sim/windows/Machine.h"

namespace sim::outlook {

using namespace platform::win;

namespace {

constexpr const char* kSetting = "outlook.version";
constexpr const char* kClsid = "{0006F03A-0000-0000-C000-000000000046}";
const int kMajors[] = {9, 10, 11, 12, 14};

int MajorOf(const std::string& version) { return version.empty() ? 0 : std::atoi(version.c_str()); }

// A file version as Windows writes it: one to four numbers of 0..65535 with dots between,
// the major number not 0.
bool IsVersion(const std::string& version) {
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    size_t end = version.find('.', start);
    if (end == std::string::npos) end = version.size();
    const std::string digits = version.substr(start, end - start);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stol(digits) > 65535 || (part == 0 && std::stol(digits) == 0))
      return false;
    if (end == version.size()) return true;
    start = end + 1;
  }
  return false;
}

void SetSz(Hive hive, const std::string& key, const std::string& name, const std::string& value) {
  HKEY k;
  if (RegCreateKeyEx(hive, key, KEY_ALL_ACCESS, k) != ERROR_SUCCESS) return;
  RegSetValueEx(k, name, REG_SZ, RegSzBytes(value));
  RegCloseKey(k);
}

void WriteRegistry(const std::string& version) {
  RegDeleteTree(Hive::ClassesRoot, "Outlook.Application");
  for (int m : kMajors) {
    RegDeleteTree(Hive::ClassesRoot, "Outlook.Application." + std::to_string(m));
    RegDeleteTree(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Office\\" + std::to_string(m) + ".0\\Outlook");
  }
  int major = MajorOf(version);
  if (major == 0) return;
  std::string versioned = "Outlook.Application." + std::to_string(major);
  SetSz(Hive::ClassesRoot, "Outlook.Application", "", "Microsoft Outlook");
  SetSz(Hive::ClassesRoot, "Outlook.Application\\CLSID", "", kClsid);
  SetSz(Hive::ClassesRoot, "Outlook.Application\\CurVer", "", versioned);
  SetSz(Hive::ClassesRoot, versioned, "", "Microsoft Outlook");
  SetSz(Hive::ClassesRoot, versioned + "\\CLSID", "", kClsid);
  std::string office = "SOFTWARE\\Microsoft\\Office\\" + std::to_string(major) + ".0\\Outlook";
  SetSz(Hive::LocalMachine, office + "\\InstallRoot", "Path",
        "C:\\Program Files\\Microsoft Office\\Office" + std::to_string(major) + "\\");
  SetSz(Hive::LocalMachine, office, "Version", version);
}

platform::ObjectRef Create(int major) {
  int installed = InstalledMajorVersion();
  if (installed == 0 || (major != 0 && major != installed))
    RaiseVb(platform::errnum::CantCreateObject);
  return RunningApplication();
}

struct Registrations {
  Registrations() {
    sim::RegisterProgId("Outlook.Application", [] { return Create(0); });
    for (int m : kMajors)
      sim::RegisterProgId("Outlook.Application." + std::to_string(m), [m] { return Create(m); });
  }
};
const Registrations registrations;

}  // namespace

std::string InstalledVersion() {
  sim::MachineRef m;
  if (!m) return kDefaultOutlookVersion;
  auto v = m->Setting(kSetting);
  return v ? *v : kDefaultOutlookVersion;
}

int InstalledMajorVersion() { return MajorOf(InstalledVersion()); }

std::string FullVersionOf(const std::string& version) {
  if (!version.empty() && !IsVersion(version))
    Raise(platform::errnum::InvalidProcedureCall,
                             "\"" + version + "\" is not a version number");
  if (version.find('.') != std::string::npos || version.empty()) return version;
  switch (MajorOf(version)) {
    case 9: return "9.0.0.8954";
    case 10: return "10.0.0.6626";
    case 11: return "11.0.0.8312";
    case 12: return "12.0.0.6423";
    case 14: return kDefaultOutlookVersion;
    default: return version + ".0.0.0";
  }
}

void SetInstalledVersion(const std::string& version) {
  std::string full = FullVersionOf(version);
  {
    sim::MachineRef m;
    if (!m)
      Raise(platform::outlook::olerr::Failed, "No sandbox machine is open.");
    m->SetSetting(kSetting, full);
  }
  WriteRegistry(full);
}

}  // namespace sim::outlook
