/*
 * Runs free mode's two pages, heroes and stage, and hands the choices to FightMain. A choice of
 * hero travels through the preferences and the notification bus: SelectHero and SelectOpponent
 * store the id and notify, and this screen and the tiles each react on their own. start fills the
 * lists and launches applyStoredChoices, which replays the stored choices through those same
 * methods after a delay. StartBattle takes a 0 in heroId or opponentId as not yet applied.
 * closing, once set, blocks a further start and any stage change.
 */
#include "game/flow/hero_selection_free_screen.h"

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_picture.h"
#include "fight/main/fight_main.h"
#include "fight/screens/screen_widgets.h"
#include "fight/ports/sound_port.h"
#include "game/config/control_bindings.h"
#include "game/config/velkan_game_config.h"
#include "game/data/generic_dictionary.h"
#include "game/services/notification_center.h"
#include "game/flow/hero_selection_free_item.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/roster_art.h"
#include "game/battle/training_room.h"
#include "game/battle/shadow_ai_controller.h"
#include "fight/records/texts.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"

namespace velkan {

namespace {

// Ties a button to a member function through a handle, so a press after the screen is gone does
// nothing.
template <class Screen>
engine::UiButton& bindButton(engine::GameObject& parent, const char* name, const std::string& caption, engine::Vec2 center,
                             engine::Vec2 size, engine::Handle<Screen> self, void (Screen::*action)()) {
  return fight::addButton(
      parent, name, caption, center,
      [self, action] {
        if (Screen* s = self.get()) (s->*action)();
      },
      size);
}

// Player 2's first key of each action, as stored: "F H T G 1 2 3 4 5".
std::string playerTwoKeys() {
  // Loads the bindings afresh at each call, so the caption follows a change saved on the controls
  // screen.
  const ControlBindings b = ControlBindings::load(engine::App::current().prefs());
  std::string keys;
  for (int a = 0; a < kControlActionCount; ++a) {
    const auto& list = b.keys(2, static_cast<ControlAction>(a));
    // An action without a key shows as "-", which keeps the others in their places: "F H - G" when
    // the third has none.
    keys += (keys.empty() ? "" : " ") + (list.empty() ? std::string("-") : ControlBindings::keyCaption(list.front()));
  }
  return keys;
}

}  // namespace

void HeroSelectionFreeScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{18, 24, 36, 255});
  fight::addTitle(root, fight::text("mainMenu.freeFight"));
  HeroSelectionFreeScreen& screen = root.addComponent<HeroSelectionFreeScreen>();
  engine::Handle<HeroSelectionFreeScreen> self(&screen);

  engine::GameObject& heroes = menu::addBox(root, "HeroesNode", {640.0f, 390.0f}, {1280.0f, 460.0f});
  fight::addCaption(heroes, "YouCaption", fight::text("common.you"), {150.0f, 20.0f}, 26.0f);
  fight::addCaption(heroes, "OpponentCaption", fight::text("common.opponent"), {1130.0f, 20.0f}, 26.0f);
  screen.image1 = &menu::addImage(heroes, "Image1", "", {150.0f, 240.0f}, {240.0f, 380.0f});
  screen.image2 = &menu::addImage(heroes, "Image2", "", {1130.0f, 240.0f}, {240.0f, 380.0f});
  screen.name1 = &menu::addText(heroes, "Name1", "", {150.0f, 446.0f}, {240.0f, 32.0f}, 24.0f, menu::kGold);
  screen.name2 = &menu::addText(heroes, "Name2", "", {1130.0f, 446.0f}, {240.0f, 32.0f}, 24.0f, menu::kGold);
  fight::addCaption(heroes, "HeroListCaption", fight::text("free.yourHero"), {640.0f, 20.0f}, 22.0f);
  // Eight tiles a row between the two portraits.
  engine::GameObject& mine = menu::addBox(heroes, "Content", {640.0f, 110.0f}, {730.0f, 170.0f});
  // Eight tiles of 84 with seven gaps of 6 take 714 of the 730 available; a ninth would need 804.
  mine.addComponent<engine::UiLayoutGroup>(engine::UiLayoutDirection::Grid, engine::Vec2{84.0f, 84.0f}, 6.0f)
      .setCentered(true);
  fight::addCaption(heroes, "OpponentListCaption", fight::text("common.opponent"), {640.0f, 215.0f}, 22.0f);
  engine::GameObject& theirs = menu::addBox(heroes, "ContentOpponents", {640.0f, 310.0f}, {730.0f, 170.0f});
  theirs.addComponent<engine::UiLayoutGroup>(engine::UiLayoutDirection::Grid, engine::Vec2{84.0f, 84.0f}, 6.0f)
      .setCentered(true);
  // The caption starts with the name of stage 0; SetHoverIndex rewrites it once the stored stage
  // is applied.
  bindButton(heroes, "StageButton", "", {640.0f, 404.0f}, {520.0f, 56.0f}, self, &HeroSelectionFreeScreen::SelectStage)
      .setLabel(fight::text("free.stageButton", {{"%stage%", RosterArt::stageName(0)}}), 24.0f);

  engine::GameObject& stage = menu::addBox(root, "StageNode", {640.0f, 390.0f}, {1280.0f, 460.0f});
  screen.nameStage = &menu::addText(stage, "NameStage", "", {640.0f, 30.0f}, {700.0f, 50.0f}, 34.0f, menu::kGold);
  screen.screenshotStage = &menu::addImage(stage, "ScreenshotStage", "", {640.0f, 250.0f}, {620.0f, 350.0f});
  bindButton(stage, "PreviousStageButton", "<", {230.0f, 250.0f}, {90.0f, 90.0f}, self,
             &HeroSelectionFreeScreen::PreviousStage);
  bindButton(stage, "NextStageButton", ">", {1050.0f, 250.0f}, {90.0f, 90.0f}, self,
             &HeroSelectionFreeScreen::NextStage);

  screen.content = &mine;
  screen.contentOpponents = &theirs;
  screen.heroesNode = &heroes;
  screen.stageNode = &stage;
  // start instantiates this for each hero in both lists; InitHero then tells a tile which list it
  // belongs to.
  screen.heroItemTemplate = &HeroSelectionFreeItem::build;
  screen.moveCursorSound = kMoveCursorSound;
  // The bottom row keeps clear of the banner at the bottom centre (its top
  // is at y 670) and of the stage button above.
  bindButton(root, "FightButton", fight::text("common.fight"), {640.0f, 628.0f}, {240.0f, 56.0f}, self,
             &HeroSelectionFreeScreen::StartBattle)
      .setNavRole(engine::UiNavRole::Primary);
  bindButton(root, "BackButton", fight::text("common.back"), {130.0f, 660.0f}, {200.0f, 60.0f}, self, &HeroSelectionFreeScreen::GoBack);
  bindButton(root, "OpponentModeButton", fight::text("free.opponentCpu"), {1024.0f, 650.0f}, {392.0f, 60.0f}, self,
             &HeroSelectionFreeScreen::CycleOpponentMode)
      .setLabel(fight::text("free.opponentCpu"), 22.0f);
  // Has to come after the button is added, because it looks the button up by name and returns
  // quietly when there is none.
  screen.showOpponentMode();
}

void HeroSelectionFreeScreen::SelectHero(std::int32_t id) {
  // Stored before the notification, so a listener that reads the preference already finds the new
  // id.
  engine::App::current().prefs().setInt(VelkanGameConfig::PREF_SELECTED_HERO, id);
  GenericDictionary param;
  param.Add<std::int32_t>("id", id);
  // param lives in this stack frame: a listener must read the id during the call and not keep the
  // pointer.
  NotificationCenter::getInstance().Notify(NOTI_SELECT_HERO, &param);
}

void HeroSelectionFreeScreen::SelectOpponent(std::int32_t id) {
  engine::App::current().prefs().setInt(VelkanGameConfig::PREF_SELECTED_OPPONENT, id);
  GenericDictionary param;
  param.Add<std::int32_t>("id", id);
  NotificationCenter::getInstance().Notify(NOTI_SELECT_OPPONENT, &param);
}

void HeroSelectionFreeScreen::OnShow() {
  // Menus draw straight onto the canvas: there is no menu camera to place.
  GameScreen::OnShow();
}

void HeroSelectionFreeScreen::onEnable() {
  NotificationCenter& bus = NotificationCenter::getInstance();
  // SelectHero is static and has no screen to write to, so the choice reaches heroId through this
  // registration.
  bus.Register(NOTI_SELECT_HERO, DelegateNoti::bind<&HeroSelectionFreeScreen::NotifySelectHero>(this));
  bus.Register(NOTI_SELECT_OPPONENT, DelegateNoti::bind<&HeroSelectionFreeScreen::NotifySelectOpponent>(this));
}

void HeroSelectionFreeScreen::onDisable() {
  NotificationCenter& bus = NotificationCenter::getInstance();
  bus.UnRegister(NOTI_SELECT_HERO, DelegateNoti::bind<&HeroSelectionFreeScreen::NotifySelectHero>(this));
  bus.UnRegister(NOTI_SELECT_OPPONENT, DelegateNoti::bind<&HeroSelectionFreeScreen::NotifySelectOpponent>(this));
}

void HeroSelectionFreeScreen::start() {
  if (auto* node = heroesNode.get()) node->setActive(true);
  if (auto* node = stageNode.get()) node->setActive(false);
  const auto& heroes = VelkanGameConfig::config().GetHeroesConfig();
  // One loop serves both lists: the flag becomes the tile's isSelf and the prefix starts its
  // object name, so hero 3 gives "Hero_3" and "Opponent_3".
  for (auto [list, self, prefix] :
       {std::tuple{content.get(), true, "Hero_"}, std::tuple{contentOpponents.get(), false, "Opponent_"}}) {
    if (list == nullptr) continue;
    // Clears what the list held before, so the tiles made below do not join older ones.
    for (engine::GameObject* child : list->children()) child->destroy();
    for (const HeroConfig& hero : heroes) {
      engine::GameObject& tile = engine::instantiate(heroItemTemplate, *list, prefix + std::to_string(hero.id));
      if (auto* item = tile.getComponent<HeroSelectionFreeItem>()) item->InitHero(hero.id, self);
    }
  }
  fight::FightMain::SetGameMode(fight::GameMode::TrainingRoom);
  // Started after the tiles are made: the task notifies, and only a registered tile can show its
  // mark.
  startTask(applyStoredChoices());
}

engine::Task HeroSelectionFreeScreen::applyStoredChoices() {
  co_await engine::waitSeconds(kApplyChoicesSeconds);
  engine::Prefs& prefs = app().prefs();
  // Without stored values hero 1 meets hero 1 on stage 0. A stored stage outside the list is
  // ignored by SetHoverIndex, which leaves stageHoverIndex as it was.
  SelectHero(prefs.getInt(VelkanGameConfig::PREF_SELECTED_HERO, 1));
  SelectOpponent(prefs.getInt(VelkanGameConfig::PREF_SELECTED_OPPONENT, 1));
  SetHoverIndex(prefs.getInt(VelkanGameConfig::PREF_SELECTED_STAGE, 0));
}

void HeroSelectionFreeScreen::NotifySelectHero(const GenericDictionary* param) {
  // A message without an id leaves heroId, the portrait and the name untouched.
  if (param == nullptr || !param->has("id")) return;
  heroId = param->GetValue<std::int32_t>("id");
  if (auto* picture = image1.get()) picture->setTexture(RosterArt::portraitBig(heroId));
  if (auto* label = name1.get()) label->setText(RosterArt::heroName(heroId));
}

void HeroSelectionFreeScreen::NotifySelectOpponent(const GenericDictionary* param) {
  if (param == nullptr || !param->has("id")) return;
  opponentId = param->GetValue<std::int32_t>("id");
  if (auto* picture = image2.get()) picture->setTexture(RosterArt::portraitBig(opponentId));
  if (auto* label = name2.get()) label->setText(RosterArt::heroName(opponentId));
}

void HeroSelectionFreeScreen::SelectStage() {
  // Only swaps the pages; the stage page already shows what SetHoverIndex last wrote to it.
  if (auto* node = heroesNode.get()) node->setActive(false);
  if (auto* node = stageNode.get()) node->setActive(true);
}

void HeroSelectionFreeScreen::NextStage() {
  if (!moveCursorSound.empty()) {
    if (fight::SoundPort* sound = fight::FightGlobals::getInstance().sound) sound->PlaySound(moveCursorSound);
  }
  const int count = RosterArt::stageCount();
  // The last stage wraps to the first: with 5 stages, (4 + 1) % 5 is 0. The check on count also
  // avoids a division by zero.
  if (count > 0) SetHoverIndex((stageHoverIndex + 1) % count);
}

void HeroSelectionFreeScreen::PreviousStage() {
  if (!moveCursorSound.empty()) {
    if (fight::SoundPort* sound = fight::FightGlobals::getInstance().sound) sound->PlaySound(moveCursorSound);
  }
  const int count = RosterArt::stageCount();
  // count is added first because % keeps a negative sign in C++: with 5 stages and index 0, (5 + 0
  // - 1) % 5 is 4, whereas -1 % 5 would be -1, which SetHoverIndex rejects.
  if (count > 0) SetHoverIndex((count + stageHoverIndex - 1) % count);
}

void HeroSelectionFreeScreen::SetHoverIndex(std::int32_t stageIndex) {
  // Once closing is set the stage stays fixed, so the stored and shown stage still match the one
  // handed to the fight.
  if (stageIndex < 0 || stageIndex >= RosterArt::stageCount() || closing) return;
  stageHoverIndex = stageIndex;
  app().prefs().setInt(VelkanGameConfig::PREF_SELECTED_STAGE, stageIndex);
  if (auto* label = nameStage.get()) label->setText(RosterArt::stageName(stageIndex));
  // The hero page names the stage the fight will be on.
  if (engine::GameObject* o = gameObject().findDescendant("StageButton")) {
    if (auto* button = o->getComponent<engine::UiButton>(); button && button->label()) {
      button->setLabel(fight::text("free.stageButton", {{"%stage%", RosterArt::stageName(stageIndex)}}), 24.0f);
    }
  }
  if (auto* picture = screenshotStage.get()) picture->setTexture(RosterArt::stageScreenshot(stageIndex));
}

void HeroSelectionFreeScreen::StartBattle() {
  if (closing) return;
  if (heroId == 0 || opponentId == 0) {
    engine::Log::info("HeroSelectionFreeScreen.StartBattle: the choices are not applied yet; Fight ignored");
    return;
  }
  // Ids count from 1 and indexes from 0, so hero 3 is index 2.
  fight::FightMain::SetPlayerByIndex(1, heroId - 1);
  fight::FightMain::SetPlayerByIndex(2, opponentId - 1);
  // The Shadow fights with the hero its player used most.
  if (opponentMode() == kOpponentShadow) {
    // Overrides the index set just above. When no hero comes back, the chosen opponent stays in
    // place.
    if (auto hero = ShadowAiController::shadowHero(app().dataDir())) fight::FightMain::SetPlayerByIndex(2, *hero - 1);
  }
  fight::FightMain::SetStageByIndex(stageHoverIndex);
  fight::FightMain::SetCPU(1, false);
  // Player 2 is a person on this machine, the training dummy or the CPU.
  fight::FightMain::SetCPU(2, opponentMode() != kOpponentPlayer2);
  fight::FightMain::SetAIDifficulty(fight::AIDifficultyLevel::VeryHard);
  // Set before the game starts, so a second press during the fade returns at the top.
  closing = true;
  fight::FightMain::StartGame(ScreenSwitcher::gui().screenFadeDuration);
}

std::string HeroSelectionFreeScreen::opponentMode() {
  const std::string mode = engine::App::current().prefs().getString(TrainingRoom::kOpponentPref, kOpponentCpu);
  // Any other stored word reads as the CPU, so callers meet only the four known modes.
  return mode == kOpponentDummy || mode == kOpponentPlayer2 || mode == kOpponentShadow ? mode : kOpponentCpu;
}

void HeroSelectionFreeScreen::CycleOpponentMode() {
  const std::string mode = opponentMode();
  // The order is CPU, dummy, player 2, Shadow and back to CPU. The last branch is reached only
  // from the Shadow, as opponentMode returns no fifth value.
  const char* next = mode == kOpponentCpu       ? kOpponentDummy
                     : mode == kOpponentDummy   ? kOpponentPlayer2
                     : mode == kOpponentPlayer2 ? kOpponentShadow
                                                : kOpponentCpu;
  engine::App::current().prefs().setString(TrainingRoom::kOpponentPref, next);
  // Reads the mode back from the preference, so it has to follow the write above.
  showOpponentMode();
}

void HeroSelectionFreeScreen::showOpponentMode() {
  engine::GameObject* o = gameObject().findDescendant("OpponentModeButton");
  auto* button = o ? o->getComponent<engine::UiButton>() : nullptr;
  if (!button || !button->label()) return;
  const std::string mode = opponentMode();
  if (mode == kOpponentPlayer2) {
    // Two lines, so player 2's keys fit on the button.
    button->setLabel(fight::text("free.opponentPlayer2", {{"%keys%", playerTwoKeys()}}), 20.0f);
    return;
  }
  if (mode == kOpponentShadow) {
    // Without a replay to learn from, the normal CPU stands in.
    const auto hero = ShadowAiController::shadowHero(engine::App::current().dataDir());
    button->setLabel(hero ? fight::text("freeSelect.opponentShadow", {{"%hero%", RosterArt::heroName(*hero)}})
                          : fight::text("freeSelect.opponentShadowNone"),
                     hero ? 22.0f : 20.0f);
    return;
  }
  button->setLabel(fight::text(mode == kOpponentDummy ? "free.opponentDummy" : "free.opponentCpu"), 22.0f);
}

void HeroSelectionFreeScreen::GoBack() {
  // From the stage page, Back (and Escape) returns to the heroes first.
  if (engine::GameObject* stage = stageNode.get(); stage && stage->activeSelf() && !closing) {
    stage->setActive(false);
    if (auto* node = heroesNode.get()) node->setActive(true);
    return;
  }
  // Reached from the hero page; the flag also stops StartBattle while the menu change runs.
  closing = true;
  ScreenSwitcher::StartMainMenuScreen();
}

}  // namespace velkan
