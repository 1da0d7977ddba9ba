// The automation objects that CreateObject can make: stand-in libraries register a factory
// per ProgID when they are loaded (from a static initializer), as a COM server's registration
// makes its ProgIDs known on Windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Variant.h"

namespace sim {

using ObjectFactory = std::function<platform::ObjectRef()>;

// Registers (or replaces) the factory of a ProgID; case is ignored. Returns the factory it
// replaces (empty when there was none), so that a replacement can be undone.
ObjectFactory RegisterProgId(const std::string& progId, ObjectFactory factory);
void UnregisterProgId(const std::string& progId);
bool IsProgIdRegistered(const std::string& progId);
std::vector<std::string> RegisteredProgIds();

// Registers at static-initialization time:
//   static sim::ProgIdRegistration reg("Excel.Application", [] { return MakeExcel(); });
struct ProgIdRegistration {
  ProgIdRegistration(const std::string& progId, ObjectFactory factory) {
    RegisterProgId(progId, std::move(factory));
  }
};

}  // namespace sim
