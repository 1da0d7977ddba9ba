#include "common/modLogs.h"

#include <mutex>

#include "common/modSystem.h"
#include "platform/ComError.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace modLogs {

std::string ComposeMessage(const std::string& procedureText) {
  const platform::ErrState& err = platform::Err();
  return std::to_string(err.Number) + " " + err.Description + " " + err.Source + " " + procedureText;
}

std::string LogFilePath() {
  // The user's application-data folder stays where it is while the process runs: it is looked
  // up (which checks the folder on the disk) at the first line, not at every line. A lookup
  // that found nothing is made again at the next line.
  static std::mutex mutex;
  static std::string folder;
  std::lock_guard lock(mutex);
  if (folder.empty()) folder = modSystem::GetSpecialFolder(platform::win::CSIDL_APPDATA);
  return folder + "\\Nordavex\\Quorvel\\logs\\errors.log";
}

void AppendLogLine(const std::string& message, const std::string& statement) noexcept {
  try {
    const std::string line =
        platform::vb::FormatDate(platform::vb::Now(), "m/d/yy h:mm:ss") + " " + message + " " + statement + "\r\n";
    // AppendFile creates the file but never its folder: without "logs" the line is lost.
    platform::win::AppendFile(LogFilePath(), line);
  } catch (...) {
  }
}

void LogError(const std::string& procedureText) noexcept {
  std::string message;
  try {
    // Read the error first, before anything below can replace it.
    message = ComposeMessage(procedureText) + " " + VersionText;
  } catch (...) {
    return;
  }
  // The add-in library numbers no statements.
  AppendLogLine(message, "0");
}

}  // namespace modLogs
