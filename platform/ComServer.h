// In-process COM servers: the four entry points a server library exports, the class factory
// its DllGetClassObject hands out, and the registration that lets a host find the library
// from a ProgID.
//
// Registration (DllRegisterServer) writes, per class, under HKEY_CLASSES_ROOT:
//   <ProgID>                        (default) description
//   <ProgID>\CLSID                  (default) class id "{...}"
//   CLSID\<class id>                (default) description
//   CLSID\<class id>\ProgID         (default) ProgID
//   CLSID\<class id>\InprocServer32 (default) the library's path; ThreadingModel "Apartment"
// The library's path is the full path of the file it was registered from.
//
// Across the entry points only plain values and the IClassFactory pointer travel; the objects a
// factory makes are platform objects (shared_ptr to platform interfaces) like every other. A
// server library exports only the four entry points and binds everything else inside itself, so
// that two server libraries holding the same code never share it, as two DLLs never do (the
// build makes a library target a server with quorvel_com_server).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ComError.h"
#include "platform/Variant.h"

namespace platform::com {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);

// The interface id DllGetClassObject is asked for.
constexpr const char* IID_IClassFactory = "{00000001-0000-0000-C000-000000000046}";

// A class object: makes new objects of one class. It belongs to its library and lives as long
// as the library is loaded; callers never delete it.
class IClassFactory {
 public:
  // Raises platform::ComError when the object cannot be made.
  virtual ObjectRef CreateInstance() = 0;

 protected:
  ~IClassFactory() = default;
};

// The signatures of the four entry points, for hosts that look them up in a loaded library.
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
using DllGetClassObjectFn = HRESULT (*)(const char* clsid, const char* iid, void** classObject);
using DllCanUnloadNowFn = HRESULT (*)();

// One class a server library serves.
struct ServedClass {
  std::string progId;       // "Quorvel.Connect"
  std::string clsid;        // "{...}", upper-case hex digits
  std::string description;  // the class's name as registered
  ObjectRef (*create)();    // makes a new object
};

// The path of the loaded library that holds an address (a function or a static object of it).
std::string ModuleFileName(const void* addressInModule);
// Writes / removes a class's registration (above). Raise ComError when the registry refuses.
void RegisterInprocServer(const ServedClass& c, const std::string& modulePath);
void UnregisterInprocServer(const ServedClass& c);

// The server side of the four entry points, for a library to keep in one static object:
//
//   static platform::com::Server server({{"Quorvel.Connect", "{...}", "Quorvel", &MakeConnect}});
//   extern "C" HRESULT DllGetClassObject(const char* c, const char* i, void** o) {
//     return server.GetClassObject(c, i, o);
//   }
//
// Its code is compiled into each library that includes this header.
class Server {
 public:
  explicit Server(std::vector<ServedClass> classes) {
    for (auto& c : classes) objects_.emplace_back(std::move(c));
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  HRESULT GetClassObject(const char* clsid, const char* iid, void** classObject) noexcept {
    if (!classObject) return E_POINTER;
    *classObject = nullptr;
    if (!clsid || !iid) return E_POINTER;
    if (!SameGuid(iid, IID_IClassFactory)) return E_NOINTERFACE;
    for (auto& o : objects_)
      if (SameGuid(clsid, o.served.clsid.c_str())) {
        *classObject = static_cast<IClassFactory*>(&o);
        return S_OK;
      }
    return CLASS_E_CLASSNOTAVAILABLE;
  }

  // S_OK when no object made here is still in use, S_FALSE otherwise.
  HRESULT CanUnloadNow() const noexcept {
    for (const auto& o : objects_)
      for (const auto& w : o.made)
        if (!w.expired()) return S_FALSE;
    return S_OK;
  }

  // Registers every class with this library's path.
  HRESULT Register() const noexcept {
    try {
      const std::string path = ModuleFileName(this);
      for (const auto& o : objects_) RegisterInprocServer(o.served, path);
      return S_OK;
    } catch (...) {
      return SELFREG_E_CLASS;
    }
  }

  HRESULT Unregister() const noexcept {
    HRESULT hr = S_OK;
    for (const auto& o : objects_) {
      try {
        UnregisterInprocServer(o.served);
      } catch (...) {
        hr = SELFREG_E_CLASS;
      }
    }
    return hr;
  }

 private:
  class ClassObject final : public IClassFactory {
   public:
    explicit ClassObject(ServedClass c) : served(std::move(c)) {}
    ObjectRef CreateInstance() override {
      auto object = served.create();
      std::erase_if(made, [](const std::weak_ptr<IDispatch>& w) { return w.expired(); });
      made.push_back(object);
      return object;
    }
    ServedClass served;
    std::vector<std::weak_ptr<IDispatch>> made;
  };

  // Class ids compare without regard to case, as GUIDs do.
  static bool SameGuid(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
      char x = *a, y = *b;
      if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
      if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
      if (x != y) return false;
    }
    return *a == *b;
  }

  std::vector<ClassObject> objects_;
};

}  // namespace platform::com

// The four entry points a server library defines (and exports: they keep default visibility
// where everything else of the library is hidden).
#define QUORVEL_COM_EXPORT __attribute__((visibility("default")))
extern "C" {
QUORVEL_COM_EXPORT platform::com::HRESULT DllRegisterServer();
QUORVEL_COM_EXPORT platform::com::HRESULT DllUnregisterServer();
QUORVEL_COM_EXPORT platform::com::HRESULT DllGetClassObject(const char* clsid, const char* iid,
                                                            void** classObject);
QUORVEL_COM_EXPORT platform::com::HRESULT DllCanUnloadNow();
}
