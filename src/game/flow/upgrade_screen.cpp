/*
 * Builds the upgrade screen's object tree and wires it to UpgradeManager. build() puts both
 * components on the root, then fills the manager's public fields with the objects it makes: the
 * icon strip, the lists of marks, the balance text and the two message panels. Marks and panels
 * are handed over hidden and the balance text empty, so showing them is left to later code.
 * Buttons reach the components through handles, and Back goes through GoBack() to ScreenSwitcher.
 */
#include "game/flow/upgrade_screen.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_picture.h"
#include "fight/screens/screen_widgets.h"
#include "game/ui/menu_widgets.h"
#include "game/flow/screen_switcher.h"
#include "game/ui/texture_names.h"
#include "game/ui/upgrade_hero_item.h"
#include "game/ui/upgrade_manager.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

// One upgrade row: the button on the left, three marks and `extra` more.
void addUpgradeRow(engine::GameObject& root, engine::Handle<UpgradeManager> manager, const char* buttonName,
                   const std::string& caption, void (UpgradeManager::*action)(), engine::Vec2 center, const char* marksName,
                   UpgradeManager::Marks& marks, const char* extraName, UpgradeManager::Marks* extra) {
  engine::GameObject& row = menu::addBox(root, std::string(buttonName) + "Row", center, {560.0f, 90.0f},
                                         engine::Color{28, 32, 54, 230}, 14.0f);
  // The button keeps a handle and a member pointer, not a reference to the manager, and a press
  // does nothing once the handle yields no manager.
  fight::addButton(row, buttonName, caption, {120.0f, 45.0f},
                   [manager, action] {
                     if (UpgradeManager* m = manager.get()) (m->*action)();
                   },
                   {210.0f, 64.0f});
  // Appends from left to right, so index i in the manager's list is the i-th mark on the screen.
  // The slot is an object of its own that stays visible and shows the empty place while its mark
  // is inactive.
  auto addMarks = [&row](const char* name, UpgradeManager::Marks& list, int count, float x0) {
    for (int i = 0; i < count; ++i) {
      const engine::Vec2 at{x0 + 56.0f * static_cast<float>(i), 45.0f};
      menu::addBox(row, std::string(name) + "Slot_" + std::to_string(i), at, {44.0f, 44.0f},
                   engine::Color{60, 60, 80, 255}, 8.0f);
      engine::GameObject& mark =
          menu::addImage(row, std::string(name) + "_" + std::to_string(i), textures::kUpgradeMark, at, {40.0f, 40.0f})
              .gameObject();
      mark.setActive(false);
      list.emplace_back(&mark);
    }
  };
  // Positions count from the row's left edge: the button ends at 225, the marks stand at 270, 326
  // and 382, the extra pair at 440 and 496, and the last slot ends at 518 of 560.
  addMarks(marksName, marks, 3, 270.0f);
  // Rows without the extra pair pass null for the name as well, and making a std::string from it
  // would be undefined, so the list is tested first.
  if (extra != nullptr) addMarks(extraName, *extra, 2, 440.0f);
}

}  // namespace

void UpgradeScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{24, 20, 30, 255});
  fight::addTitle(root, fight::text("mainMenu.upgrade"));
  // Both components must exist before the rows are made, because addUpgradeRow() writes into the
  // manager's mark lists.
  UpgradeScreen& screen = root.addComponent<UpgradeScreen>();
  UpgradeManager& manager = root.addComponent<UpgradeManager>();
  engine::Handle<UpgradeManager> m(&manager);

  engine::GameObject& strip = menu::addBox(root, "Content", {640.0f, 215.0f}, {1200.0f, 150.0f});
  strip.addComponent<engine::UiLayoutGroup>(engine::UiLayoutDirection::Horizontal, engine::Vec2{120.0f, 140.0f}, 12.0f)
      .setCentered(true);
  manager.content = &strip;
  // The function itself is stored, not called, so this code puts no icons into the strip.
  manager.heroItemTemplate = &UpgradeHeroItem::build;

  // Two columns of three rows: centers 340 and 940 at a width of 560 span 60 to 620 and 660 to
  // 1220, and a step of 100 at a height of 90 leaves 10 between rows. Each call must pair a button
  // with its own action and marks; the compiler accepts a mix-up.
  addUpgradeRow(root, m, "ButtonOne", fight::text("upgrade.strength"), &UpgradeManager::ButtonOne, {340.0f, 350.0f}, "Powersone",
                manager.Powersone, nullptr, nullptr);
  addUpgradeRow(root, m, "Buttontwo", fight::text("upgrade.speed"), &UpgradeManager::Buttontwo, {340.0f, 450.0f}, "Powerstwo",
                manager.Powerstwo, "THREEfirst", &manager.THREEfirst);
  addUpgradeRow(root, m, "Buttonthree", fight::text("upgrade.defence"), &UpgradeManager::Buttonthree, {340.0f, 550.0f}, "Powersthree",
                manager.Powersthree, "THREEtwo", &manager.THREEtwo);
  addUpgradeRow(root, m, "Buttonfour", fight::text("upgrade.stamina"), &UpgradeManager::Buttonfour, {940.0f, 350.0f}, "Powersfour",
                manager.Powersfour, nullptr, nullptr);
  addUpgradeRow(root, m, "Buttonfive", fight::text("upgrade.technique"), &UpgradeManager::Buttonfive, {940.0f, 450.0f}, "Powersfive",
                manager.Powersfive, nullptr, nullptr);
  addUpgradeRow(root, m, "ButtonSix", fight::text("upgrade.spirit"), &UpgradeManager::ButtonSix, {940.0f, 550.0f}, "Powersix",
                manager.Powersix, "THREEthree", &manager.THREEthree);

  manager.coinsText = &menu::addText(root, "CoinsText", "", {1060.0f, 44.0f}, {400.0f, 44.0f}, 28.0f, menu::kGold);

  // The two panels lie over everything else, opaque so no row shows through
  // their text, and pass taps through.
  engine::GameObject& banner =
      menu::addBox(root, "LevelUprade", {640.0f, 360.0f}, {560.0f, 120.0f}, engine::Color{40, 130, 60, 255}, 20.0f);
  banner.getComponent<engine::UiPanel>()->setRaycastTarget(false);
  menu::addText(banner, "Text", fight::text("upgrade.levelUp"), {280.0f, 60.0f}, {520.0f, 100.0f}, 52.0f);
  banner.setActive(false);
  manager.LevelUprade = &banner;
  engine::GameObject& refused = menu::addBox(root, "InsufficientGerm", {640.0f, 360.0f}, {560.0f, 120.0f},
                                             engine::Color{150, 40, 40, 255}, 20.0f);
  refused.getComponent<engine::UiPanel>()->setRaycastTarget(false);
  menu::addText(refused, "Text", fight::text("upgrade.notEnough"), {280.0f, 60.0f}, {520.0f, 100.0f}, 34.0f);
  refused.setActive(false);
  manager.InsufficientGerm = &refused;

  engine::Handle<UpgradeScreen> self(&screen);
  fight::addButton(root, "BackButton", fight::text("common.back"), {130.0f, 660.0f},
                   [self] {
                     if (UpgradeScreen* s = self.get()) s->GoBack();
                   },
                   {200.0f, 60.0f});
}

void UpgradeScreen::GoBack() {
  // Set before the switch, so code run by StartMainMenuScreen() already finds this screen marked
  // as closing.
  closing = true;
  ScreenSwitcher::StartMainMenuScreen();
}

}  // namespace velkan
