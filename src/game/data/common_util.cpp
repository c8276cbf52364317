/*
 * Empties UI nodes and looks up component types by name; the factory returned keeps its own copy
 * of the name, so it may outlive the caller's string.
 */
#include "game/data/common_util.h"

#include <string>

#include "engine/game_object.h"

namespace velkan {

void CommonUtil::removeAllChildren(engine::GameObject& obj) {
  for (engine::GameObject* child : obj.children()) child->destroy();
}

engine::ComponentRegistry::Factory CommonUtil::SearchClass(std::string_view theClass) {
  if (!engine::ComponentRegistry::has(theClass)) return {};
  return [name = std::string(theClass)] { return engine::ComponentRegistry::create(name); };
}

}  // namespace velkan
