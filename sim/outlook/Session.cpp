#include "sim/outlook/Session.h"

#include <algorithm>
#include <cstdio>

#include "platform/ComError.h"
#include "platform/Vb.h"
#include "platform/Windows.h"
#include "sim/outlook/ExplorerImpl.h"
#include "sim/outlook/FolderImpl.h"
#include "sim/outlook/ItemWindowImpl.h"
#include "sim/outlook/Installation.h"
#include "sim/outlook/NameSpaceImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/outlook/Profile.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/Temporaries.h"
#include "sim/windows/TextFold.h"
#include "sim/windows/WinPath.h"

namespace sim::outlook {

using namespace platform::outlook;

namespace {


// Paths of the profile may be spelled otherwise than the full path of their file.
bool SamePath(const std::string& a, const std::string& b) {
  if (sim::EqualsNoCase(a, b)) return true;
  const std::string fullA = sim::Sandbox::FullWindowsPath(a);
  return !fullA.empty() && sim::EqualsNoCase(fullA, sim::Sandbox::FullWindowsPath(b));
}

// The display name of a new data file made by AddStore, as the installed Outlook names it.
std::string NewStoreName() {
  return InstalledMajorVersion() >= 14 ? "Outlook Data File" : "Personal Folders";
}

// A store of the profile that Outlook could not open: shown to the user (the transcript) and
// reported on standard error, where a later "could not be found" would otherwise stand alone.
void ReportUnopened(const std::string& why) {
  sim::Sandbox::Transcript("Outlook: " + why);
  std::fprintf(stderr, "Outlook: %s\n", why.c_str());
}

}  // namespace

double Session::Now() { return platform::vb::Now(); }

void Session::Logon() {
  if (loggedOn_) return;
  // What writes of processes killed part way left (a store's build, a copy to another disk, a
  // workbook's files) goes at Outlook's start, wherever it lies.
  sim::RemoveEndedTemporaries();
  auto paths = profile::ReadStores();
  if (!paths) {
    // A new profile: Outlook makes its default personal folders file with the usual folders.
    std::string folder = profile::kDefaultStoreFolder;
    std::string file = folder + "\\" + profile::kDefaultStoreFile;
    // A folder the host refuses to make is said with its cause, before anything is built in it.
    if (!platform::win::CreateDirectoryTree(folder)) {
      const long cause = platform::win::GetLastError();
      if (!platform::win::DirectoryExists(folder)) {
        if (cause == platform::win::ERROR_DISK_FULL) RaiseNotEnoughDisk();
        const std::string text = platform::win::FormatMessage(cause);
        Raise(olerr::Exception, "The file " + file + " could not be created." + (text.empty() ? "" : " " + text));
      }
    }
    std::shared_ptr<Store> store = platform::win::FileExists(file)
                                       ? Store::Open(file)
                                       : Store::Create(file, profile::kDefaultStoreName, true);
    stores_.push_back(store);
    loggedOn_ = true;
    WriteProfile();
    return;
  }
  for (const auto& p : *paths) {
    if (!platform::win::FileExists(p)) {
      ReportUnopened("the data file " + p + " could not be found");
      continue;
    }
    try {
      stores_.push_back(Store::Open(p));
    } catch (const platform::ComError& e) {
      ReportUnopened(e.Description());
    }
  }
  loggedOn_ = true;
}

void Session::Logoff() {
  for (auto& s : stores_) s->SetAttached(false);
  stores_.clear();
  loggedOn_ = false;
}

const std::vector<std::shared_ptr<Store>>& Session::Stores() {
  if (!loggedOn_) Logon();
  return stores_;
}

std::shared_ptr<Store> Session::DefaultStore() {
  for (const auto& s : Stores())
    if (s->SpecialFolder(olFolderInbox)) return s;
  return nullptr;
}

std::shared_ptr<Store> Session::StoreOfPath(const std::string& windowsPath) {
  for (const auto& s : Stores())
    if (SamePath(s->Path(), windowsPath)) return s;
  return nullptr;
}

std::shared_ptr<Store> Session::StoreOfUid(const std::string& uid) {
  for (const auto& s : Stores())
    if (sim::EqualsNoCase(s->Uid(), uid)) return s;
  return nullptr;
}

std::shared_ptr<Store> Session::StoreOfStoreId(const std::string& storeId) {
  for (const auto& s : Stores())
    if (sim::EqualsNoCase(s->StoreID(), storeId)) return s;
  return nullptr;
}

void Session::AddStore(const std::string& windowsPath) {
  Stores();
  // One file is one store however its path is spelled ("x.pst", ".\X.PST", "c:/.../x.pst.").
  const std::string path = windowsPath.empty() ? std::string() : sim::Sandbox::FullWindowsPath(windowsPath);
  if (path.empty() || IsReservedDeviceName(path.substr(path.find_last_of('\\') + 1)))
    Raise(olerr::InvalidArg, "The file name " + windowsPath + " is not valid.");
  if (StoreOfPath(path)) return;  // already open: Outlook leaves it as it is
  std::shared_ptr<Store> store;
  if (platform::win::FileExists(path)) {
    store = Store::Open(path);
  } else {
    // A missing file becomes a new, empty personal folders file, as Outlook makes one.
    size_t slash = path.find_last_of('\\');
    if (platform::win::DirectoryExists(path) || !platform::win::DirectoryExists(path.substr(0, slash)))
      Raise(olerr::Exception, "The file " + path + " could not be created.");
    store = Store::Create(path, NewStoreName(), false);
  }
  stores_.push_back(store);
  WriteProfile();
}

void Session::RemoveStore(const std::shared_ptr<Store>& store) {
  Stores();
  auto it = std::find(stores_.begin(), stores_.end(), store);
  if (it == stores_.end()) RaiseNotFound();
  if (store == DefaultStore())
    Raise(olerr::Exception,
                             "The default data file cannot be removed from the profile.");
  store->SetAttached(false);
  stores_.erase(it);
  WriteProfile();
}

void Session::WriteProfile() {
  std::vector<std::string> paths;
  for (const auto& s : stores_) paths.push_back(s->Path());
  profile::WriteStores(paths);
}

std::shared_ptr<MAPIFolder> Session::Folder(const std::shared_ptr<Store>& store, int64_t folderId) {
  return std::make_shared<FolderImpl>(shared_from_this(), store, folderId);
}

std::shared_ptr<NameSpaceImpl> Session::NameSpace() {
  if (!namespace_) namespace_ = std::make_shared<NameSpaceImpl>(weak_from_this());
  return namespace_;
}

std::shared_ptr<ExplorersImpl> Session::Explorers() {
  if (!explorersObj_) explorersObj_ = std::make_shared<ExplorersImpl>(weak_from_this());
  return explorersObj_;
}

std::shared_ptr<ItemWindowsImpl> Session::Inspectors() {
  if (!inspectorsObj_) inspectorsObj_ = std::make_shared<ItemWindowsImpl>(weak_from_this());
  return inspectorsObj_;
}

}  // namespace sim::outlook
