// The steps that drive Outlook: ending its processes, the forms cache, the data store's
// removal, its version and the uninstall feedback.
#include "common/Deref.h"
#include "common/ResumeNext.h"
#include "common/modRegistry.h"
#include "platform/Com.h"
#include "platform/Outlook.h"
#include "platform/Vb.h"
#include "platform/Windows.h"
#include "platform/Wmi.h"
#include "setup/common/FormsCache.h"
#include "setup/common/modAPI.h"
#include "setup/init/modInit.h"
#include "setup/init/modSystem.h"

namespace win = platform::win;
namespace ol = platform::outlook;

namespace modInit {

namespace {

using quorvel::ResumeNext;

// The Outlook that automation can start, probing the ProgIDs from the newest name down, and
// the version code the feedback page gets: the full Version text from the plain ProgID,
// "14U", "12U", ... from a versioned one, "" when none answers.
std::shared_ptr<ol::Application> CreateOutlook(std::string& versionCode) {
  auto g = ResumeNext("modInit.CreateOutlook");
  versionCode.clear();
  std::shared_ptr<ol::Application> app;
  if (g([&] { app = platform::CreateObjectAs<ol::Application>("Outlook.Application"); })) {
    g([&] { versionCode = app->Version(); });
    return app;
  }
  for (const char* number : {"14", "12", "11", "10", "9"}) {
    if (g([&] {
          app = platform::CreateObjectAs<ol::Application>(std::string("Outlook.Application.") + number);
        })) {
      versionCode = std::string(number) + "U";
      return app;
    }
  }
  return nullptr;
}

}  // namespace

bool TerminateOutlook() {
  try {
    auto wmi = platform::wmi::GetObject(setup::WmiMoniker);
    for (const auto& process : wmi->ExecQuery(setup::OutlookQuery)) process->Terminate();
    modSystem::Pause(500);
    const auto remaining = wmi->ExecQuery(setup::OutlookQuery);
    for (size_t i = 0; i < remaining.size(); ++i) modSystem::Pause(500);
    return true;
  } catch (...) {
    return false;
  }
}

std::string FormsCachePath() {
  return setup::FormsCacheOf(win::GetEnvironmentVariable("USERPROFILE"));
}

bool DeleteFormsCache() {
  try {
    if (!TerminateOutlook()) return false;
    const std::string path = FormsCachePath();
    if (path.empty()) return false;
    bool found = false;
    for (const auto& entry : win::FindFiles(path))
      if (entry.Attributes & win::FILE_ATTRIBUTE_DIRECTORY) found = true;
    if (!found) return false;
    int16_t flags = modAPI::FOF_SILENT | modAPI::FOF_NOCONFIRMATION;
    modAPI::FileOperation(0, path, "", modAPI::FO_DELETE, flags);
    return true;
  } catch (...) {
    return false;
  }
}

void RemoveFolder() {
  auto g = ResumeNext("modInit.RemoveFolder");
  std::shared_ptr<ol::Application> app;
  std::shared_ptr<ol::NameSpace> ns;
  g([&] { app = platform::CreateObjectAs<ol::Application>("Outlook.Application"); });
  g([&] { ns = quorvel::Deref(app)->GetNamespace("MAPI"); });
  int32_t count = 0;
  g([&] { count = quorvel::Deref(ns)->Folders()->Count(); });
  // From the last index down: a removal moves only the stores already looked at.
  for (int32_t i = count; i >= 1; --i) {
    std::shared_ptr<ol::MAPIFolder> folder;
    if (!g([&] { folder = ns->Folders()->Item(i); })) continue;
    std::string name;
    if (!g([&] { name = quorvel::Deref(folder)->Name(); })) continue;
    if (name == "Quorvel") g([&] { ns->RemoveStore(folder); });
  }
  ns.reset();
  app.reset();
  TerminateOutlook();
}

std::string ReleaseName(const std::string& version) {
  const std::string first = platform::vb::Left(version, 2);
  if (first == "9.") return "2000";
  if (first == "10") return "XP";
  if (first == "11") return "2003";
  if (first == "12") return "2007";
  if (first == "14") return "2010";
  return "2007";
}

void CheckOutlook() {
  auto g = ResumeNext("modInit.CheckOutlook");
  std::string code;
  auto app = CreateOutlook(code);
  std::string release = "2007";
  if (app) g([&] { release = ReleaseName(app->Version()); });
  g([&] {
    modRegistry::RegSetValue(win::Hive::CurrentUser, ProductKey, "Version_Outlook", release, false,
                             modRegistry::TypeString);
  });
  app.reset();
}

void Feedback() {
  auto g = ResumeNext("modInit.Feedback");
  std::string code;
  auto app = CreateOutlook(code);
  int answer = win::vbNo;
  g([&] {
    answer = win::MsgBox("Would you fill out an uninstall feedback online form?",
                         win::vbYesNo + win::vbInformation, "Uninstall");
  });
  if (answer == win::vbYes) {
    g([&] {
      const std::string page =
          modRegistry::GetSetting(win::Hive::LocalMachine, FeedbackPageSetting);
      if (modSystem::IsWebAddress(page)) modSystem::ShellOpen(page + "?of=" + code);
    });
  }
  app.reset();
}

}  // namespace modInit
