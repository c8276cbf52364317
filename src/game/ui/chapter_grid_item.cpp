/*
 * Builds a chapter tile and fills it from a chapter's configuration. build creates the picture,
 * label and lock and stores handles to them; initGrid then reads the player's progress and chooses
 * between a star total and a locked message. It can run again on the same tile, because both
 * branches set the text and font size and the lock is updated either way.
 */
#include "game/ui/chapter_grid_item.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_picture.h"
#include "game/data/data_levels.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/roster_art.h"
#include "fight/records/texts.h"

namespace velkan {

void ChapterGridItem::build(engine::GameObject& root) {
  const engine::Vec2 size{380.0f, 460.0f};
  engine::RectTransform::of(root).place({0.5f, 0.5f}, size);
  root.addComponent<engine::UiPanel>(menu::kTileColor, 20.0f).setOutline(menu::kGold, 3.0f);
  ChapterGridItem& item = root.addComponent<ChapterGridItem>();
  item.image = &menu::addImage(root, "Image", "", {190.0f, 200.0f}, {340.0f, 360.0f});
  item.starsText = &menu::addText(root, "StarsText", "", {190.0f, 420.0f}, {340.0f, 60.0f}, 34.0f, menu::kGold);
  item.starsText->setWordWrap(true);
  // Centred at half the tile's 380 by 460, so the lock's shade covers the whole card.
  item.lockIcon = &menu::addLockIcon(root, {190.0f, 230.0f}, size);
}

void ChapterGridItem::initGrid(const ChapterConfig& cfg) {
  chapterCfg = cfg;
  chapter = cfg.chapter;
  if (engine::UiPicture* picture = image.get()) {
    picture->setTexture(RosterArt::portraitBig(cfg.heroId)).setSourceUv(std::nullopt);
  }
  const DataLevels& levels = DataLevels::getInstance();
  // A chapter is open once the one before it is passed, so chapter 4 asks about chapter 3.
  const bool passed = levels.hasPassedChapter(chapter - 1);
  if (engine::UiLabel* label = starsText.get()) {
    // A closed chapter says what opens it.
    if (passed) {
      int stars = 0;
      for (const LevelConfig& level : cfg.getLevels()) stars += levels.getStar(level.level);
      label->setFontSize(34.0f);
      // Four levels holding 3, 2, 0 and 1 stars show 6/12.
      label->setText(fight::format::count(stars) + "/" + fight::format::count(3 * static_cast<long long>(cfg.getLevels().size())));
    } else {
      label->setFontSize(22.0f);
      label->setText(fight::text("levels.lockedChapter", {{"%previous%", fight::format::count(chapter - 1)},
                                                          {"%chapter%", fight::format::count(chapter)}}));
    }
  }
  if (engine::GameObject* lock = lockIcon.get()) lock->setActive(!passed);
}

}  // namespace velkan
