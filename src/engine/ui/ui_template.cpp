/*
 * Creates the named child first, then fills it; the check matters because calling an empty
 * std::function throws.
 */
#include "engine/ui/ui_template.h"

#include "engine/game_object.h"

namespace engine {

GameObject& instantiate(const UiTemplate& uiTemplate, GameObject& parent, std::string name) {
  GameObject& object = parent.createChild(std::move(name));
  if (uiTemplate) uiTemplate(object);
  return object;
}

}  // namespace engine
