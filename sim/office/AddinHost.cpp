#include "sim/office/AddinHost.h"

#include <algorithm>
#include <exception>

#include "platform/Vb.h"
#include "platform/Windows.h"
#include "sim/office/ComAddInImpl.h"
#include "sim/office/InprocServer.h"
#include "sim/office/RegistryText.h"
#include "sim/office/RibbonHost.h"
#include "sim/office/TaskPanes.h"
#include "sim/windows/Sandbox.h"

namespace sim::office {

using namespace platform::office;
namespace win = platform::win;

namespace {

constexpr uint32_t kDisabled = 2;       // not connected, Outlook's mark of a faulty add-in
constexpr uint32_t kLoadAtStartup = 3;  // connected and loaded at start
constexpr uint32_t kConnectFirstTime = 16;
constexpr uint32_t kLoadOnDemand = 9;

std::string ErrorText() {
  try {
    throw;
  } catch (const platform::ComError& e) {
    return e.Description() + " (error " + std::to_string(e.Number()) + ")";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown error";
  }
}

std::vector<std::string> RegisteredAddins() {
  std::vector<std::string> names;
  win::HKEY key;
  if (win::RegOpenKeyEx(win::Hive::CurrentUser, kOutlookAddinsKey, win::KEY_READ, key) != win::ERROR_SUCCESS)
    return names;
  std::string name;
  for (uint32_t i = 0; win::RegEnumKeyEx(key, i, name) == win::ERROR_SUCCESS; ++i) names.push_back(name);
  win::RegCloseKey(key);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return platform::vb::StrCompText(a, b) < 0; });
  return names;
}

}  // namespace

bool LoadsAtStartup(uint32_t loadBehavior) {
  return loadBehavior == kConnectFirstTime || (loadBehavior & kLoadAtStartup) == kLoadAtStartup;
}

bool CallAddin(const std::string& progId, const std::string& what, const std::function<void()>& call,
               const std::string& consequence) {
  try {
    call();
    return true;
  } catch (...) {
    sim::Sandbox::Transcript("Outlook: the add-in " + progId + " failed in " + what + ": " + ErrorText() +
                             consequence);
    return false;
  }
}

int MajorVersionOf(const std::string& version) {
  int major = 0;
  for (char c : version) {
    if (c < '0' || c > '9') break;
    if (major > 99999) return 0;  // no Outlook has such a version
    major = major * 10 + (c - '0');
  }
  return major;
}

AddinHost::AddinHost(std::shared_ptr<platform::outlook::Application> app)
    : app_(std::move(app)), major_(MajorVersionOf(app_->Version())) {
  if (major_ >= 12) {
    ribbons_ = std::make_unique<RibbonHost>(*this);
    taskPanes_ = std::make_shared<CTPFactoryImpl>(app_);
  }
  // Outlook ending by itself (Application.Quit) disconnects its add-ins first.
  quit_ = app_->QuitEvent.Connect([this] { Shutdown(); });
}

AddinHost::~AddinHost() = default;

void AddinHost::LoadRegistered() {
  for (const auto& progId : RegisteredAddins()) {
    const std::string key = std::string(kOutlookAddinsKey) + "\\" + progId;
    // Every registered add-in is listed; those whose LoadBehavior says so are connected.
    auto description = ReadRegistryText(win::Hive::CurrentUser, key, "FriendlyName");
    if (!description) description = ReadRegistryText(win::Hive::CurrentUser, key, "Description");
    auto addin = std::make_shared<ComAddInImpl>(weak_from_this(), progId, description.value_or(progId));
    try {
      addin->SetGuid(FindServer(progId).clsid);
    } catch (const ServerLoadError&) {
      // Listed without a class id; loading it reports why.
    }
    addins_.push_back(addin);
    const auto loadBehavior = ReadRegistryDword(win::Hive::CurrentUser, key, "LoadBehavior");
    if (!loadBehavior || !LoadsAtStartup(*loadBehavior) || shutDown_) continue;
    if (Connect(*addin, ext_cm_Startup) && *loadBehavior == kConnectFirstTime)
      SetLoadBehavior(*addin, kLoadOnDemand);
  }
}

bool AddinHost::Connect(ComAddInImpl& addin, ext_ConnectMode mode) {
  const std::string& progId = addin.ProgId();
  const std::string disabled = "; it was disabled";
  platform::ObjectRef instance;
  try {
    instance = CreateRegisteredObject(progId);
  } catch (const ServerLoadError& e) {
    sim::Sandbox::Transcript("Outlook: the add-in " + progId + " could not be loaded: " + e.Reason() + disabled);
    SetLoadBehavior(addin, kDisabled);
    return false;
  }
  auto lifecycle = std::dynamic_pointer_cast<IDTExtensibility2>(instance);
  if (!lifecycle) {
    sim::Sandbox::Transcript("Outlook: the add-in " + progId +
                             " could not be loaded: it is not a COM add-in (no IDTExtensibility2)" + disabled);
    SetLoadBehavior(addin, kDisabled);
    return false;
  }
  addin.SetInstance(instance);
  std::vector<platform::Variant> custom;
  auto self = addin.shared_from_this();
  if (!CallAddin(progId, "OnConnection",
                 [&] { lifecycle->OnConnection(app_, mode, self, custom); }, disabled)) {
    addin.SetInstance(nullptr);
    addin.SetObject(nullptr);
    SetLoadBehavior(addin, kDisabled);
    return false;
  }
  addin.SetConnected(true);
  if (shutDown_) {
    // Outlook was asked to quit while the add-in connected.
    Disconnect(addin, ext_dm_HostShutdown);
    return false;
  }
  if (taskPanes_)
    if (auto consumer = std::dynamic_pointer_cast<ICustomTaskPaneConsumer>(instance))
      CallAddin(progId, "CTPFactoryAvailable", [&] { consumer->CTPFactoryAvailable(taskPanes_); });
  if (ribbons_) ribbons_->AddinConnected(addin);
  return true;
}

void AddinHost::ConnectByUser(ComAddInImpl& addin) {
  if (addin.Connect() || shutDown_) return;
  if (Connect(addin, ext_cm_AfterStartup)) SetLoadBehavior(addin, kLoadAtStartup);
}

void AddinHost::Disconnect(ComAddInImpl& addin, ext_DisconnectMode mode) {
  if (!addin.Connect()) return;
  auto lifecycle = std::dynamic_pointer_cast<IDTExtensibility2>(addin.Instance());
  std::vector<platform::Variant> custom;
  if (lifecycle) CallAddin(addin.ProgId(), "OnDisconnection", [&] { lifecycle->OnDisconnection(mode, custom); });
  if (ribbons_) ribbons_->AddinDisconnected(addin);
  addin.SetConnected(false);
  addin.SetObject(nullptr);
  addin.SetInstance(nullptr);
  if (mode == ext_dm_UserClosed) SetLoadBehavior(addin, kDisabled);
}

void AddinHost::StartupComplete() {
  for (const auto& addin : addins_) {
    if (!addin->Connect()) continue;
    auto lifecycle = std::dynamic_pointer_cast<IDTExtensibility2>(addin->Instance());
    std::vector<platform::Variant> custom;
    CallAddin(addin->ProgId(), "OnStartupComplete", [&] { lifecycle->OnStartupComplete(custom); });
  }
}

void AddinHost::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  auto keep = shared_from_this();
  for (const auto& addin : addins_) {
    if (!addin->Connect()) continue;
    auto lifecycle = std::dynamic_pointer_cast<IDTExtensibility2>(addin->Instance());
    std::vector<platform::Variant> custom;
    CallAddin(addin->ProgId(), "OnBeginShutdown", [&] { lifecycle->OnBeginShutdown(custom); });
  }
  for (const auto& addin : addins_) Disconnect(*addin, ext_dm_HostShutdown);
  quit_.Disconnect();
}

void AddinHost::SetLoadBehavior(const ComAddInImpl& addin, uint32_t value) {
  try {
    WriteRegistryDword(win::Hive::CurrentUser, std::string(kOutlookAddinsKey) + "\\" + addin.ProgId(),
                       "LoadBehavior", value);
  } catch (const platform::ComError&) {
    // A registration that cannot be changed stays as it is.
  }
}

}  // namespace sim::office
