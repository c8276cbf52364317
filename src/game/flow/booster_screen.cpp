/*
 * Offers the configured boosters before a story fight and carries the marked ones into it. build
 * makes the fixed widgets, start adds the cards, and StartBattle collects the marks from the cards
 * themselves, so the screen keeps no second list of them. While enabled it also listens for the
 * cards' notice of too few gems. The two exits treat the loadout in opposite ways: Fight arms it,
 * Back clears it.
 */
#include "game/flow/booster_screen.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_layout_group.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "fight/screens/screen_widgets.h"
#include "game/flow/booster_item.h"
#include "game/battle/booster_loadout.h"
#include "game/config/velkan_game_config.h"
#include "game/services/notification_center.h"
#include "game/ui/gem_node.h"
#include "game/ui/menu_widgets.h"
#include "game/flow/screen_switcher.h"
#include "game/ui/ui_controller.h"
#include "fight/records/texts.h"

namespace velkan {

void BoosterScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{22, 20, 36, 255});
  fight::addTitle(root, fight::text("boosters.title"));
  fight::addCaption(root, "Hint", fight::text("boosters.hint"), {640.0f, 150.0f}, 24.0f);
  BoosterScreen& screen = root.addComponent<BoosterScreen>();
  // The width of 1120 takes four cards of 250 with gaps of 20: 4 * 250 + 3 * 20 = 1060. A fifth
  // would need 1330.
  engine::GameObject& content = menu::addBox(root, "Content", {640.0f, 380.0f}, {1120.0f, 340.0f});
  content
      .addComponent<engine::UiLayoutGroup>(engine::UiLayoutDirection::Horizontal, engine::Vec2{250.0f, 330.0f}, 20.0f)
      .setCentered(true);
  screen.content = &content;
  GemNode::build(root, {1170.0f, 44.0f});
  engine::Handle<BoosterScreen> self(&screen);
  // Above the banner at the bottom centre.
  fight::addButton(root, "FightButton", fight::text("common.fight"), {640.0f, 622.0f},
                   [self] {
                     if (BoosterScreen* s = self.get()) s->StartBattle();
                   },
                   {260.0f, 70.0f})
      .setNavRole(engine::UiNavRole::Primary);
  fight::addButton(root, "BackButton", fight::text("common.back"), {130.0f, 660.0f},
                   [self] {
                     if (BoosterScreen* s = self.get()) s->GoBack();
                   },
                   {200.0f, 60.0f});
}

const fight::ScreenTemplate& BoosterScreen::screenTemplate() {
  static const fight::ScreenTemplate kTemplate("BoosterScreen", &BoosterScreen::build);
  return kTemplate;
}

void BoosterScreen::StartBoosterScreen(float fadeTime) { ScreenSwitcher::StartScreen(screenTemplate(), fadeTime); }


void BoosterScreen::start() {
  engine::GameObject* node = content.get();
  if (node == nullptr) return;
  for (const auto& [id, cfg] : VelkanGameConfig::config().itemsConfig) {
    // The id is part of the name, so item 3 becomes "Booster_3". AutoplayPlayer taps a card by its
    // object's name, so names have to stay distinct.
    engine::GameObject& card = engine::instantiate(&BoosterItem::build, *node, "Booster_" + std::to_string(id));
    if (BoosterItem* item = card.getComponent<BoosterItem>()) {
      item->InitWithId(id);
      items.emplace_back(item);
    }
  }
}

void BoosterScreen::onEnable() {
  NotificationCenter::getInstance().Register(BoosterItem::NOTI_GEM_NOT_ENOUGH,
                                             DelegateNoti::bind<&BoosterScreen::NotifyGemNotEnough>(this));
}

void BoosterScreen::onDisable() {
  // Binds the same method and object as onEnable, so that this names the registration made there.
  // The delegate is bound to this directly, not through a handle, so it must not stay registered
  // after the screen is gone.
  NotificationCenter::getInstance().UnRegister(BoosterItem::NOTI_GEM_NOT_ENOUGH,
                                               DelegateNoti::bind<&BoosterScreen::NotifyGemNotEnough>(this));
}

void BoosterScreen::NotifyGemNotEnough(const GenericDictionary*) {
  if (UIController::instance != nullptr) UIController::instance->ShowMsgDialog(fight::text(kNotEnoughGems), kNotEnoughGemsSeconds);
}

std::vector<int> BoosterScreen::markedItems() const {
  std::vector<int> marked;
  for (const auto& handle : items) {
    // A card that has been destroyed gives a null pointer and is skipped.
    if (const BoosterItem* item = handle.get(); item && item->isUsing) marked.push_back(item->itemId);
  }
  return marked;
}

void BoosterScreen::StartBattle() {
  // A second tap during the fade would otherwise arm the loadout and start the game again.
  if (closing) return;
  closing = true;
  // Arming comes before StartGame so that the marks are in place when the fight is set up. With
  // nothing marked an empty list is passed.
  BoosterLoadout::getInstance().arm(markedItems());
  fight::FightMain::StartGame(ScreenSwitcher::gui().screenFadeDuration);
}

void BoosterScreen::GoBack() {
  // Makes a later tap on Fight do nothing, so the loadout cleared here is not armed again on the
  // way out.
  closing = true;
  BoosterLoadout::getInstance().clear();
  ScreenSwitcher::StartCharacterSelectionStoryScreen(-1.0f);
}

}  // namespace velkan
