/*
 * Builds the card of one hero on the upgrade strip and fills it: build() lays out an empty picture
 * and label, and initHero() later sets both from the roster.
 */
#include "game/ui/upgrade_hero_item.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_picture.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/roster_art.h"

namespace velkan {

void UpgradeHeroItem::build(engine::GameObject& root) {
  const engine::Vec2 size{120.0f, 140.0f};
  engine::RectTransform::of(root).place({0.0f, 0.0f}, size);
  root.addComponent<engine::UiPanel>(menu::kTileColor, 12.0f);
  UpgradeHeroItem& item = root.addComponent<UpgradeHeroItem>();
  item.icon = &menu::addImage(root, "Icon", "", {60.0f, 58.0f}, {108.0f, 108.0f});
  menu::addText(root, "Name", "", {60.0f, 124.0f}, {116.0f, 26.0f}, 20.0f);
}

// May be called again for another hero, as it overwrites both parts. A missing part is skipped.
void UpgradeHeroItem::initHero(std::int32_t heroId) {
  if (engine::UiPicture* picture = icon.get())
    picture->setTexture(RosterArt::portraitSmall(heroId)).setSourceUv(std::nullopt);
  // The label is found by its object name, which must stay the one build() gives it.
  if (engine::GameObject* name = gameObject().findChild("Name")) {
    if (auto* label = name->getComponent<engine::UiLabel>()) label->setText(RosterArt::heroName(heroId));
  }
}

}  // namespace velkan
