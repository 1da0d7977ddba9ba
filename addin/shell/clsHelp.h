// Opens the add-in's compiled HTML help file "quorvel.chm" through Windows' HTML Help, at its
// default topic or at the topic of a context id. Each caller makes one for one call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class clsHelp {
 public:
  // Target: the file text as it stands, or, with a window name, the trimmed file text, ">" and
  // the trimmed window name. With a context id HH_HELP_CONTEXT on that id, else
  // HH_DISPLAY_TOPIC. No guard of its own: errors reach the caller.
  void Show(const std::string& file, const std::string& window, std::optional<int32_t> contextId = std::nullopt);

  // The help file of the installation: AppPath (machine hive, read at each call) followed by
  // "quorvel.chm". An empty AppPath raises 76 rather than naming a file relative to whatever
  // folder is current, so that the caller logs the request instead of launching it.
  static std::string InstalledFile();
};
