#include "setup/vaporan/Outlook.h"

#include <cctype>
#include <memory>
#include <string_view>

#include "common/ResumeNext.h"
#include "platform/Vb.h"
#include "platform/Windows.h"
#include "platform/Wmi.h"
#include "setup/common/FormsCache.h"
#include "setup/common/modAPI.h"

namespace win = platform::win;

namespace Outlook {

namespace {

using quorvel::ResumeNext;

}  // namespace

void Main() { DeleteFormsCache(); }

bool TerminateOutlook() {
  auto g = ResumeNext("Outlook.TerminateOutlook");
  std::shared_ptr<platform::wmi::SWbemServices> wmi;
  platform::wmi::ObjectList processes;
  g([&] { wmi = platform::wmi::GetObject(setup::WmiMoniker); });
  g([&] {
    if (!wmi) throw platform::ComError::Vb(platform::errnum::ObjectNotSet);
    processes = wmi->ExecQuery(setup::OutlookQuery);
  });
  for (const auto& process : processes) g([&] { process->Terminate(); });
  return true;
}

std::string FormsCachePath() {
  std::string path;
  auto g = ResumeNext("Outlook.FormsCachePath");
  g([&] {
    path = setup::FormsCacheOf(win::GetEnvironmentVariable("USERPROFILE"));
  });
  return path;
}

bool DeleteFormsCache() {
  auto g = ResumeNext("Outlook.DeleteFormsCache");
  TerminateOutlook();
  const std::string path = FormsCachePath();
  if (path.empty()) return false;
  bool found = false;
  g([&] {
    for (const auto& entry : win::FindFiles(path))
      if (entry.Attributes & win::FILE_ATTRIBUTE_DIRECTORY) found = true;
  });
  if (!found) return false;
  int16_t flags = modAPI::FOF_SILENT | modAPI::FOF_NOCONFIRMATION;
  g([&] { modAPI::FileOperation(0, path, "", modAPI::FO_DELETE, flags); });
  return true;
}

}  // namespace Outlook
