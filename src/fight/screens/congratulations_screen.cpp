/*
 * Lays out the won-fight screen and carries out its way back to the main menu. build adds the
 * component to the root and ties both buttons to it through a handle; the next button uses the
 * inherited action.
 */
#include "fight/screens/congratulations_screen.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "fight/session/battle_hub.h"
#include "fight/records/fight_globals.h"
#include "fight/presentation/screen_fader.h"
#include "fight/ports/screen_flow.h"
#include "fight/screens/screen_widgets.h"

namespace fight {

void CongratulationsScreen::build(engine::GameObject& root) {
  const LanguageOptions& t = FightGlobals::getInstance().config.selectedLanguage;
  addBackdrop(root, engine::Color{10, 14, 30, 200});
  addTitle(root, t.congratulations);
  CongratulationsScreen& screen = root.addComponent<CongratulationsScreen>();
  // The callbacks hold a handle, not a reference, and do nothing when get() returns null.
  engine::Handle<CongratulationsScreen> self(&screen);
  addButton(root, "BackToMainButton", t.mainMenu, {640.0f, 520.0f}, [self] {
    if (CongratulationsScreen* s = self.get()) s->GoToMainMenu();
  });
  addButton(root, "NextButton", ">", {640.0f, 610.0f},
            [self] {
              if (CongratulationsScreen* s = self.get()) s->GoToNextScreen();
            },
            {120.0f, 56.0f});
}

void CongratulationsScreen::GoToMainMenu() {
  FightGlobals& g = FightGlobals::getInstance();
  // Both the hub and the screen flow may be absent; the menu scene is loaded either way.
  if (BattleHub* hub = BattleHub::instance()) hub->PauseGame(false);
  const GameGUI& gui = g.config.gameGUI;
  // With the default duration of 2 seconds this fade takes 1 second.
  ScreenFader::Fade(gui.gameFadeColor, true, gui.screenFadeDuration * 0.5f, 0.0f, nullptr);
  if (ScreenFlow* flow = g.screenFlow) flow->HideScreen(flow->currentScreen());
  app().loadScene(FightGlobals::kMainScene);
}

}  // namespace fight
