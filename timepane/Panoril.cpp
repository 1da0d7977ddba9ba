// libpanoril.so: the in-process ActiveX control server "Panoril" with its one class, the time
// pane "Panoril.ctlTimePane", and the four entry points of a COM server.
#include "platform/ComServer.h"
#include "timepane/_ctlTimePane.h"
#include "timepane/ctlTimePane.h"

namespace {

platform::com::Server server({
    {Panoril::ProgId_ctlTimePane, Panoril::CLSID_ctlTimePane, "Panoril.ctlTimePane",
     [] { return platform::ObjectRef(std::static_pointer_cast<Panoril::_ctlTimePane>(Panoril::ctlTimePane::Create())); }},
});

}  // namespace

extern "C" platform::com::HRESULT DllRegisterServer() { return server.Register(); }
extern "C" platform::com::HRESULT DllUnregisterServer() { return server.Unregister(); }
extern "C" platform::com::HRESULT DllGetClassObject(const char* clsid, const char* iid, void** classObject) {
  return server.GetClassObject(clsid, iid, classObject);
}
extern "C" platform::com::HRESULT DllCanUnloadNow() { return server.CanUnloadNow(); }
