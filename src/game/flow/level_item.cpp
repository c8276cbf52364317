/*
 * Builds the widgets of one level button and later fills them for a particular level. build
 * creates the children once and keeps handles to them on the component; InitWithConfig then writes
 * title, picture, stars, lock and focus role through those handles, reading progress from
 * DataLevels. A tap works on the level code that InitWithConfig stored, so a button has to be
 * configured before it is tapped. The lock is checked again at the tap instead of being remembered
 * from the last fill.
 */
#include "game/flow/level_item.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_picture.h"
#include "fight/records/fight_globals.h"
#include "game/data/data_levels.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/roster_art.h"
#include "game/flow/screen_switcher.h"
#include "game/ui/ui_controller.h"
#include "game/config/level_config.h"
#include "fight/records/texts.h"

namespace velkan {

void LevelItem::build(engine::GameObject& root) {
  const engine::Vec2 size{150.0f, 150.0f};
  engine::RectTransform::of(root).place({0.0f, 0.0f}, size);
  engine::UiButton& button = root.addComponent<engine::UiButton>();
  button.setColors(menu::kTileColor, engine::Color{36, 40, 66, 255}, engine::Color{60, 60, 60, 255});
  LevelItem& item = root.addComponent<LevelItem>();
  // Title, picture and stars one above the other: none covers another.
  item.title = &menu::addText(root, "Title", "", {75.0f, 20.0f}, {140.0f, 32.0f}, 24.0f);
  item.image = &menu::addImage(root, "Image", "", {75.0f, 73.0f}, {136.0f, 70.0f});
  std::array<engine::GameObject*, 3> marks{};
  item.starsNode = &menu::addStarRow(root, "StarsNode", {75.0f, 128.0f}, 30.0f, marks);
  for (std::size_t i = 0; i < marks.size(); ++i) item.stars[i] = marks[i];
  // The lock darkens the picture and leaves the title readable.
  item.lockIcon = &menu::addLockIcon(root, {75.0f, 73.0f}, {136.0f, 70.0f});
  // The click closure keeps a handle, not a pointer, and resolves it at each tap, so a tap does
  // nothing once the handle yields null.
  engine::Handle<LevelItem> self(&item);
  button.onClick.add([self] {
    if (LevelItem* l = self.get()) l->OnClick();
  });
}

void LevelItem::InitWithConfig(std::int32_t chapterNumber, const LevelConfig& levelCfg) {
  chapter = chapterNumber;
  level = levelCfg.level;
  if (engine::UiLabel* label = title.get()) {
    // The chapter shown is the caller's, while unlockHint derives it from the level code; the two
    // must agree or title and hint name different levels.
    label->setText(fight::format::count(chapter) + "-" + fight::format::count(LevelConfig::numberOf(level)));
  }
  if (engine::UiPicture* picture = image.get()) {
    // stageScreenshot gets one less than mapId, so mapId 1 asks for index 0.
    picture->setTexture(RosterArt::stageScreenshot(levelCfg.mapId - 1)).setSourceUv(std::nullopt);
  }
  const DataLevels& levels = DataLevels::getInstance();
  const int s = levels.getStar(level);
  if (engine::GameObject* node = starsNode.get()) {
    node->setActive(false);
    if (s >= 1) {
      node->setActive(true);
      // All marks go off first, so a button filled again with fewer stars keeps none lit from
      // before.
      for (auto& mark : stars) {
        if (mark) mark->setActive(false);
      }
      // With s = 2 marks 0 and 1 light up; the second bound keeps a larger count inside the
      // three-element array.
      for (int i = 0; i < s && i < 3; ++i) {
        if (auto& mark = stars[static_cast<std::size_t>(i)]) mark->setActive(true);
      }
    }
  }
  if (engine::GameObject* lock = lockIcon.get()) lock->setActive(!levels.isLevelUnlocked(level));
  // The keyboard focus starts on the next level to win.
  if (auto* button = gameObject().getComponent<engine::UiButton>()) {
    // Auto is written explicitly for locked and for passed levels, so a button that is filled
    // again loses an earlier Primary.
    const bool next = levels.isLevelUnlocked(level) && !levels.hasPassedLevel(level);
    button->setNavRole(next ? engine::UiNavRole::Primary : engine::UiNavRole::Auto);
  }
}

std::string LevelItem::unlockHint(std::int32_t level) {
  using fight::format::count;
  const std::int32_t chapter = LevelConfig::chapterOf(level);
  const std::int32_t number = LevelConfig::numberOf(level);
  // A first level has no predecessor inside its chapter, so the hint speaks of chapters: level 1
  // of chapter 3 names chapter 2 as the one before.
  if (number <= 1) {
    return fight::text("levels.lockedChapter", {{"%previous%", count(chapter - 1)}, {"%chapter%", count(chapter)}});
  }
  const auto name = [chapter](std::int32_t n) { return count(chapter) + "-" + count(n); };
  return fight::text("levels.lockedLevel", {{"%previous%", name(number - 1)}, {"%level%", name(number)}});
}

void LevelItem::OnClick() {
  if (!DataLevels::getInstance().isLevelUnlocked(level)) {
    // Without a UIController the tap on a locked level ends silently, and the current level stays
    // as it was.
    if (UIController::instance != nullptr) UIController::instance->ShowMsgDialog(unlockHint(level), 0);
    return;
  }
  // The shared level code is written before the switch begins, so the next screen already finds
  // this level there.
  fight::FightGlobals::getInstance().currentLevelCode = level;
  ScreenSwitcher::StartCharacterSelectionStoryScreen(-1.0f);
}

}  // namespace velkan
