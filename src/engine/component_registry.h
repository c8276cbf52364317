#pragma once
// ComponentRegistry: process-wide table of component types by exact type
// name, so a component can be added to an object from its name alone. It is
// static and never reset. Register a type once, e.g. at the start of main or
// from a library's registration function:
//   engine::ComponentRegistry::add<FuzzyBrain>("FuzzyBrain");

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  // Registers (or replaces) the factory for `typeName`.
  static void add(std::string typeName, Factory factory);
  template <class T>
  static void add(std::string typeName) {
    add(std::move(typeName), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
  }
  static bool has(std::string_view typeName);
  // A fresh, unattached component; nullptr when the name is unknown.
  static std::unique_ptr<Component> create(std::string_view typeName);
  static std::vector<std::string> names();
};

}  // namespace engine
