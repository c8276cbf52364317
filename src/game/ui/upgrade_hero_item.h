#pragma once
// UpgradeHeroItem: a hero's icon on the upgrade screen's strip (display
// only): the hero's small portrait.

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
class UiPicture;
}  // namespace engine

namespace velkan {

class UpgradeHeroItem : public engine::Component {
 public:
  // The icon's template: a card with "Icon" and the hero's name "Name".
  static void build(engine::GameObject& root);

  engine::Handle<engine::UiPicture> icon;

  void initHero(std::int32_t heroId);
};

}  // namespace velkan
