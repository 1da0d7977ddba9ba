#include "host/Installer.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "addin/shell/frmAbout.h"
#include "host/SetupCommands.h"
#include "platform/Windows.h"
#include "setup/init/modInit.h"
#include "sim/office/InprocServer.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WriteAccess.h"

namespace host {
namespace fs = std::filesystem;
namespace win = platform::win;

namespace {

constexpr const char* kProductKey = "SOFTWARE\\Nordavex\\Quorvel";
constexpr const char* kInstallFolder = "C:\\Program Files\\Nordavex\\Quorvel\\";
constexpr const char* kCommonFolder = "C:\\ProgramData\\Nordavex\\Quorvel";
// The product's in-process COM libraries in the installation folder, registered by the
// installer as regsvr32 does.
constexpr const char* kServerLibraries[] = {"libquorvel.so", "libpanoril.so"};
// The uninstall feedback page that the setup program offers (a setting of the product).
constexpr const char* kFeedbackPage = "https://www.nordavex.com/feedback.shtml";
// The maker's web site and support mail address that the About box shows and mails to.
constexpr const char* kWebSite = "https://www.nordavex.com/";
constexpr const char* kSupportMail = "mailto:support@nordavex.com";

// Copies a host folder tree onto a Windows folder of the sandbox, merging with what is there
// (names are matched without regard to case, as on Windows).
void CopyTree(const fs::path& from, const std::string& to) {
  if (!win::CreateDirectoryTree(to) && !win::DirectoryExists(to))
    throw std::runtime_error("cannot create " + to);
  for (const auto& entry : fs::directory_iterator(from)) {
    std::string target = to + "\\" + entry.path().filename().string();
    if (entry.is_directory()) {
      CopyTree(entry.path(), target);
    } else {
      fs::copy_file(entry.path(), sim::Sandbox::HostPath(target), fs::copy_options::overwrite_existing);
    }
  }
}

void SetString(win::Hive hive, const std::string& name, const std::string& value) {
  win::HKEY key;
  if (win::RegCreateKeyEx(hive, kProductKey, win::KEY_ALL_ACCESS, key) != win::ERROR_SUCCESS ||
      win::RegSetValueEx(key, name, win::REG_SZ, win::RegSzBytes(value)) != win::ERROR_SUCCESS)
    throw std::runtime_error("cannot write the registry value " + name);
  win::RegCloseKey(key);
}

}  // namespace

std::string ImageFolder() {
  if (const char* env = std::getenv("QUORVEL_IMAGE"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "image").string();
}

std::string FormsFolder() {
  if (const char* env = std::getenv("QUORVEL_FORMS"); env && *env) return env;
  return (fs::path(ImageFolder()).parent_path() / "forms").string();
}

void Install(const std::string& root) {
  fs::path image = ImageFolder();
  if (!fs::is_directory(image))
    throw std::runtime_error("no installation image at " + image.string() + " (build the 'image' target)");
  sim::Sandbox::Create(root);
  // The installer runs elevated: it writes the program folder, and so may the setup program it runs.
  sim::SetElevated(true);
  ::setenv(sim::kSandboxEnv, fs::absolute(root).c_str(), 1);
  for (const char* top : {"Program Files", "ProgramData"})
    if (fs::is_directory(image / top)) CopyTree(image / top, std::string("C:\\") + top);
  // The folder for all users' data exists even before any file is shipped into it.
  win::CreateDirectoryTree(kCommonFolder);
  // The About box's addresses, per machine.
  SetString(win::Hive::LocalMachine, frmAbout::WebSiteSetting, kWebSite);
  SetString(win::Hive::LocalMachine, frmAbout::SupportMailSetting, kSupportMail);

  // What the installer writes: the installation folder per machine, the language per user.
  SetString(win::Hive::LocalMachine, "AppPath", kInstallFolder);
  SetString(win::Hive::CurrentUser, "Language", "english");
  SetString(win::Hive::LocalMachine, modInit::FeedbackPageSetting, kFeedbackPage);
  for (const char* library : kServerLibraries) {
    const std::string path = std::string(kInstallFolder) + library;
    if (!win::FileExists(path)) continue;
    try {
      sim::office::RegisterServer(sim::Sandbox::HostPath(path));
    } catch (const sim::office::ServerLoadError& e) {
      throw std::runtime_error("cannot register " + path + ": " + e.Reason());
    }
  }
  // The installer's last step registers the add-in for the user.
  if (int code = RunSetupProgram("init", {"N"}); code != 0)
    throw std::runtime_error("the setup program ended with exit code " + std::to_string(code));
  sim::Sandbox::Transcript(std::string("installed ") + kInstallFolder);
}

}  // namespace host
