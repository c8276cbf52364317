/*
 * Builds the menu shown after a versus fight and pays the coin reward. Each button leads through a
 * member function to one request on the screen flow, and without a flow the tap has no effect. The
 * reward hangs on enabling, not on a button, so it is paid whichever way the player leaves.
 */
#include "fight/screens/versus_after_battle_screen.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "fight/records/fight_globals.h"
#include "fight/ports/screen_flow.h"
#include "fight/screens/screen_widgets.h"

namespace fight {
void VersusModeAfterBattleScreen::build(engine::GameObject& root) {
  const LanguageOptions& t = FightGlobals::getInstance().config.selectedLanguage;
  addBackdrop(root);
  addTitle(root, t.versusMode);
  VersusModeAfterBattleScreen& screen = root.addComponent<VersusModeAfterBattleScreen>();
  engine::Handle<VersusModeAfterBattleScreen> self(&screen);
  // The closures capture a handle and look the screen up at tap time, so a button that outlives
  // the component calls nothing.
  auto call = [self](void (VersusModeAfterBattleScreen::*op)()) {
    return [self, op] {
      if (VersusModeAfterBattleScreen* s = self.get()) (s->*op)();
    };
  };
  addButton(root, "RepeatBattleButton", t.playAgain, {640.0f, 250.0f}, call(&VersusModeAfterBattleScreen::RepeatBattle),
            {420.0f, 64.0f});
  addButton(root, "CharacterSelectionButton", t.selectCharacters, {640.0f, 340.0f},
            call(&VersusModeAfterBattleScreen::GoToCharacterSelection), {420.0f, 64.0f});
  addButton(root, "StageSelectionButton", t.selectStage, {640.0f, 430.0f},
            call(&VersusModeAfterBattleScreen::GoToStageSelection), {420.0f, 64.0f});
  addButton(root, "MainMenuButton", t.mainMenu, {640.0f, 600.0f}, call(&VersusModeAfterBattleScreen::GoToMainMenu));
}

void VersusModeAfterBattleScreen::onEnable() {
  // A missing balance counts as 0, so the first visit stores 100 and the second 200. Disabling and
  // enabling the same screen pays again.
  engine::Prefs& prefs = app().prefs();
  prefs.setInt(kCoinsKey, prefs.getInt(kCoinsKey, 0) + kCoinsReward);
}

void VersusModeAfterBattleScreen::RepeatBattle() {
  // Goes straight to loading and changes no fighter or stage choice here, so the current
  // selections carry over.
  if (ScreenFlow* f = screenFlow()) f->StartLoadingBattleScreen();
}
void VersusModeAfterBattleScreen::GoToCharacterSelection() {
  if (ScreenFlow* f = screenFlow()) f->StartCharacterSelectionScreen();
}
void VersusModeAfterBattleScreen::GoToStageSelection() {
  if (ScreenFlow* f = screenFlow()) f->StartStageSelectionScreen();
}
void VersusModeAfterBattleScreen::GoToMainMenu() {
  if (ScreenFlow* f = screenFlow()) f->StartMainMenuScreen();
}

}  // namespace fight
