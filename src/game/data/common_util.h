// CommonUtil: small class-wide helpers for the screens and the battle set-up: emptying a UI
// node and finding an optional component type by its registered name.
#pragma once

#include <string_view>

#include "engine/component_registry.h"

namespace engine {
class GameObject;
}

namespace velkan {

class CommonUtil {
 public:
  // Destroys every child of obj, leaving obj itself.
  static void removeAllChildren(engine::GameObject& obj);
  // A factory of the component type registered under exactly this name; empty when none.
  static engine::ComponentRegistry::Factory SearchClass(std::string_view theClass);
  static bool IsInstalled(std::string_view theClass) { return static_cast<bool>(SearchClass(theClass)); }
};

}  // namespace velkan
