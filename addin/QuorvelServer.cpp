// libquorvel: the add-in library as an in-process COM server. It serves the add-in class
// "Quorvel.Connect" and, when registered, also enters itself as an Outlook add-in for the user
// under the name "Quorvel" and the description "Quorvel Add-In", as its add-in designer has it.
#include <memory>
#include <string>

#include "addin/shell/Connect.h"
#include "platform/ComServer.h"
#include "platform/Windows.h"

namespace {

namespace win = platform::win;

constexpr const char* kProgId = "Quorvel.Connect";
constexpr const char* kClsid = "{6B1F3C2A-9D4E-4F7A-B2C8-51E0A7D3C914}";
constexpr const char* kAddinName = "Quorvel";
constexpr const char* kAddinDescription = "Quorvel Add-In";
constexpr const char* kOutlookAddinRoot = "Software\\Microsoft\\Office\\Outlook";

platform::com::Server server({
    {kProgId, kClsid, kAddinName, [] { return platform::ObjectRef(std::make_shared<Connect>()); }},
});

std::string AddinKey() { return std::string(kOutlookAddinRoot) + "\\Addins\\" + kProgId; }

bool SetText(win::HKEY key, const std::string& name, const std::string& text) {
  return win::RegSetValueEx(key, name, win::REG_SZ, win::RegSzBytes(text)) == win::ERROR_SUCCESS;
}

// The add-in's entry for Outlook, per user: its name and description, loaded at start.
bool RegisterForOutlook() {
  win::HKEY key;
  if (win::RegCreateKeyEx(win::Hive::CurrentUser, AddinKey(), win::KEY_ALL_ACCESS, key) != win::ERROR_SUCCESS)
    return false;
  const bool ok = SetText(key, "FriendlyName", kAddinName) && SetText(key, "Description", kAddinDescription) &&
                  win::RegSetValueEx(key, "LoadBehavior", win::REG_DWORD, {3, 0, 0, 0}) == win::ERROR_SUCCESS;
  win::RegCloseKey(key);
  return ok;
}

}  // namespace

extern "C" platform::com::HRESULT DllRegisterServer() {
  const platform::com::HRESULT hr = server.Register();
  if (hr != platform::com::S_OK) return hr;
  return RegisterForOutlook() ? platform::com::S_OK : platform::com::SELFREG_E_CLASS;
}

extern "C" platform::com::HRESULT DllUnregisterServer() {
  win::RegDeleteTree(win::Hive::CurrentUser, AddinKey());
  return server.Unregister();
}

extern "C" platform::com::HRESULT DllGetClassObject(const char* clsid, const char* iid, void** classObject) {
  return server.GetClassObject(clsid, iid, classObject);
}

extern "C" platform::com::HRESULT DllCanUnloadNow() { return server.CanUnloadNow(); }
