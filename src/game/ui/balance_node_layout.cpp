/*
 * Lays out a currency box as a pill with an icon and a number, and returns the number's label so
 * the caller can update it.
 */
#include "game/ui/balance_node_layout.h"

#include "engine/game_object.h"
#include "engine/ui/ui_label.h"
#include "game/ui/menu_widgets.h"

namespace velkan::menu {

engine::UiLabel& buildBalanceBox(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                 const std::string& labelName, engine::Vec2 center) {
  const engine::Vec2 size{190.0f, 52.0f};
  engine::GameObject& box = addBox(parent, name, center, size, engine::Color{20, 22, 40, 220}, 26.0f);
  addImage(box, "Icon", icon, {28.0f, 26.0f}, {40.0f, 40.0f});
  // The icon spans x 8 to 48 and this label 50 to 180, so they don't overlap.
  engine::UiLabel& label = addText(box, labelName, "0", {115.0f, 26.0f}, {130.0f, 44.0f}, 28.0f, kGold);
  label.setAlignment(engine::TextAlign::Right);
  return label;
}

}  // namespace velkan::menu
