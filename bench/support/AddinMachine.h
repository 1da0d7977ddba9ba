// A sandbox machine with Outlook running, for the benchmarks that run the add-in's own code: the
// data and program-data folders and the error log's folder made, the forms loaded, an explorer
// open, the add-in's Outlook set. Made in a temporary folder, removed with it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "common/modGlobals.h"
#include "platform/Outlook.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"

namespace benchsupport {

inline constexpr const char* kStoreFolder = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\";
inline constexpr const char* kDataFolder = "C:\\ProgramData\\Nordavex\\Quorvel\\";

// A file of the source tree (QUORVEL_SOURCE_DIR, which the benchmark's target defines).
inline std::string Src(const std::string& relative) { return std::string(QUORVEL_SOURCE_DIR) + "/" + relative; }

class AddinMachine {
 public:
  // `name`: the machine's folder in the temporary folder.
  explicit AddinMachine(const std::string& name)
      : root_((std::filesystem::temp_directory_path() / name).string()) {
    std::filesystem::remove_all(root_);
    sim::Sandbox::Create(root_);
    sim::Sandbox::SetTranscriptSink([](const std::string&) {});
    sim::Sandbox::SetClock(platform::SystemTime{2010, 5, 1, 6, 9, 0, 0, 0});
    for (const std::string folder :
         {kStoreFolder, kDataFolder, "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\logs"})
      std::filesystem::create_directories(sim::Sandbox::HostPath(folder));
    sim::outlook::LoadForms(Src("resources/forms"));
    app_ = sim::outlook::StartOutlook();
    sim::outlook::OpenExplorer();
    modGlobals::OutlookApp = app_;
  }
  ~AddinMachine() {
    modGlobals::OutlookApp.reset();
    app_.reset();
    sim::outlook::QuitOutlook();
    sim::Sandbox::Close();
    std::filesystem::remove_all(root_);
  }
  AddinMachine(const AddinMachine&) = delete;
  AddinMachine& operator=(const AddinMachine&) = delete;

  const std::shared_ptr<platform::outlook::Application>& App() const { return app_; }

 private:
  std::string root_;
  std::shared_ptr<platform::outlook::Application> app_;
};

}  // namespace benchsupport
