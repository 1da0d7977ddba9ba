#include "addin/shell/clsHelp.h"

#include "common/modRegistry.h"
#include "platform/ComError.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace {
constexpr uint32_t HH_DISPLAY_TOPIC = 0;
constexpr uint32_t HH_HELP_CONTEXT = 15;
}  // namespace

void clsHelp::Show(const std::string& file, const std::string& window, std::optional<int32_t> contextId) {
  std::string target = file;
  if (!window.empty()) target = platform::vb::Trim(file) + ">" + platform::vb::Trim(window);
  if (contextId)
    platform::win::HtmlHelp(target, HH_HELP_CONTEXT, static_cast<uintptr_t>(static_cast<uint32_t>(*contextId)));
  else
    platform::win::HtmlHelp(target, HH_DISPLAY_TOPIC, 0);
}

std::string clsHelp::InstalledFile() {
  const std::string appPath = modRegistry::GetSetting(platform::win::Hive::LocalMachine, "AppPath");
  if (appPath.empty())
    throw platform::ComError(platform::errnum::PathNotFound,
                             "The installation folder (AppPath) is not set; the help file is not opened", "Quorvel");
  return appPath + "quorvel.chm";
}
