#pragma once
// The shared look of the two balance boxes: a rounded box with the currency
// icon on the left and the number on the right.

#include <string>

#include "engine/geometry.h"

namespace engine {
class GameObject;
class UiLabel;
}  // namespace engine

namespace velkan::menu {

// Builds the box `name` at `center` and returns its number label `labelName`.
engine::UiLabel& buildBalanceBox(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                 const std::string& labelName, engine::Vec2 center);

}  // namespace velkan::menu
