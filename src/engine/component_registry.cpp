/*
 * Maps type names to factories in one table shared by the whole process, with a mutex held around
 * each access to the map.
 */
#include "engine/component_registry.h"

#include <map>
#include <mutex>

#include "engine/component.h"

namespace engine {

namespace {
struct Table {
  std::mutex mutex;
  std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
};

Table& table() {
  // Built on first use, so a registration that runs during static initialisation still finds a
  // constructed table.
  static Table t;
  return t;
}
}  // namespace

void ComponentRegistry::add(std::string typeName, Factory factory) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.factories[std::move(typeName)] = std::move(factory);
}

bool ComponentRegistry::has(std::string_view typeName) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.factories.find(typeName) != t.factories.end();
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) {
  Factory factory;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.factories.find(typeName);
    if (it == t.factories.end()) return nullptr;
    // Copied so that the factory runs after the lock is released. A factory that calls the
    // registry would otherwise block on this non-recursive mutex.
    factory = it->second;
  }
  return factory();
}

std::vector<std::string> ComponentRegistry::names() {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (const auto& [name, factory] : t.factories) out.push_back(name);
  return out;
}

}  // namespace engine
