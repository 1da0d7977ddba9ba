// Loading in-process COM servers as Windows does: a ProgID leads through HKEY_CLASSES_ROOT to
// its class id and the library registered for it; the library is loaded (dlopen) once and its
// DllGetClassObject gives the class object that makes the objects. A loaded library stays
// loaded for the life of the process, since objects it made may be in use anywhere.
//
// The library path registered under InprocServer32 is a Windows path of the sandbox
// ("C:\Program Files\...", mapped to its host path). A library outside the sandbox's drive is
// never loaded: its code would run on the host, not on the machine.
#pragma once

#include <string>

#include "platform/ComError.h"
#include "platform/ComServer.h"
#include "platform/Variant.h"

namespace sim::office {

// A server that could not give its object: 429 "ActiveX component can't create object", with
// the reason that Outlook would show in its list of add-ins.
class ServerLoadError : public platform::ComError {
 public:
  explicit ServerLoadError(std::string reason);
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

struct ServerRegistration {
  std::string progId;
  std::string clsid;
  std::string path;      // as registered
  std::string hostPath;  // where it is loaded from
};

// The registration of a ProgID (case ignored); raises ServerLoadError when it is missing.
ServerRegistration FindServer(const std::string& progId);
// The host path of a registered library path ("" when it is not on the machine's drive).
std::string HostPathOfServer(const std::string& registeredPath);
// A new object of the ProgID's class, made by its library's class factory. Raises
// ServerLoadError for a missing registration, a library that does not load or lacks the
// entry points, a class the library does not serve, or a factory that fails.
platform::ObjectRef CreateRegisteredObject(const std::string& progId);

// regsvr32: loads the library and runs its DllRegisterServer or DllUnregisterServer. The
// library is a path of the machine (a Windows path, or a host path into the sandbox's drive);
// a bare file name is looked for in C:\Windows\System32, then in the current directory. A
// library off the machine's drive is refused before it is loaded. Raises ServerLoadError.
void RegisterServer(const std::string& library);
void UnregisterServer(const std::string& library);
// The host path RegisterServer would load for that name ("" when off the machine's drive).
std::string ResolveServerLibrary(const std::string& library);

}  // namespace sim::office
