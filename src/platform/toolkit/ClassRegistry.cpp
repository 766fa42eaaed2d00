/*
 * Keeps two maps under one lock: name to factory for making components, and type to name for
 * storing them. Registration fills both, and each lookup returns a copy, so a factory runs after
 * the lock is released.
 */
#include "platform/toolkit/ClassRegistry.h"

#include <map>
#include <mutex>

#include "platform/toolkit/Component.h"

namespace zb6 {

namespace {

struct Registry {
  std::mutex lock;
  std::map<std::string, TComponentFactory, std::less<>> factories;
  std::map<std::type_index, std::string> names;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterComponentClass(const std::string& name, std::type_index type,
                            TComponentFactory factory) {
  Registry& r = TheRegistry();
  const std::lock_guard guard(r.lock);
  r.factories[name] = std::move(factory);
  r.names.insert_or_assign(type, name);
}

std::string RegisteredClassName(const TComponent& component) {
  Registry& r = TheRegistry();
  const std::lock_guard guard(r.lock);
  // typeid looks through the reference to the object's dynamic type, so an unregistered subclass
  // of a registered class finds nothing and yields an empty name.
  const auto it = r.names.find(std::type_index(typeid(component)));
  return it == r.names.end() ? std::string() : it->second;
}

TComponentFactory FindComponentClass(const std::string& name) {
  Registry& r = TheRegistry();
  const std::lock_guard guard(r.lock);
  const auto it = r.factories.find(name);
  return it == r.factories.end() ? TComponentFactory() : it->second;
}

}  // namespace zb6
