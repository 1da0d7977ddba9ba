#include "sim/windows/ComRegistry.h"

#include <map>
#include <mutex>

#include "platform/Com.h"
#include "sim/windows/TextFold.h"

namespace sim {

namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::pair<std::string, ObjectFactory>> factories;  // by folded ProgID
};
// Built on first use, so that registrations from other libraries' static initializers
// never run before it exists.
Registry& Factories() {
  static Registry* r = new Registry;  // never destroyed: unloading libraries may still call in
  return *r;
}
}  // namespace

ObjectFactory RegisterProgId(const std::string& progId, ObjectFactory factory) {
  auto& r = Factories();
  std::lock_guard lock(r.mutex);
  auto& entry = r.factories[FoldCase(progId)];
  ObjectFactory previous = std::move(entry.second);
  entry = {progId, std::move(factory)};
  return previous;
}

void UnregisterProgId(const std::string& progId) {
  auto& r = Factories();
  std::lock_guard lock(r.mutex);
  r.factories.erase(FoldCase(progId));
}

bool IsProgIdRegistered(const std::string& progId) {
  auto& r = Factories();
  std::lock_guard lock(r.mutex);
  return r.factories.count(FoldCase(progId)) != 0;
}

std::vector<std::string> RegisteredProgIds() {
  auto& r = Factories();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> ids;
  for (const auto& [key, entry] : r.factories) ids.push_back(entry.first);
  return ids;
}

}  // namespace sim

namespace platform {

ObjectRef CreateObject(const std::string& progId) {
  sim::ObjectFactory factory;
  {
    auto& r = sim::Factories();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(sim::FoldCase(progId));
    if (it != r.factories.end()) factory = it->second.second;
  }
  ObjectRef object = factory ? factory() : nullptr;
  if (!object) throw ComError::Vb(errnum::CantCreateObject);
  return object;
}

}  // namespace platform
