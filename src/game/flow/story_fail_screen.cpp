/*
 * Offers two ways out of a lost story fight, and the first press decides. Both buttons call back
 * through a handle and share the leaving_ flag, which is never cleared. Retrying restarts the game
 * from the end of a fade, while leaving starts a fade and loads the menu scene without waiting for
 * it.
 */
#include "game/flow/story_fail_screen.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "fight/screens/screen_widgets.h"
#include "game/battle/velkan_battle.h"
#include "game/flow/screen_switcher.h"

namespace velkan {

void StoryModeFailScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{30, 8, 10, 220});
  fight::addTitle(root, "You lost");
  fight::addCaption(root, "Hint", "Train harder and try again", {640.0f, 200.0f}, 28.0f);
  StoryModeFailScreen& screen = root.addComponent<StoryModeFailScreen>();
  engine::Handle<StoryModeFailScreen> self(&screen);
  fight::addButton(root, "RetryButton", "Retry", {640.0f, 380.0f}, [self] {
    if (StoryModeFailScreen* s = self.get()) s->RepeatBattle();
  });
  fight::addButton(root, "LeaveButton", "Main Menu", {640.0f, 480.0f}, [self] {
    if (StoryModeFailScreen* s = self.get()) s->GoToGameOverScreen();
  });
}

void StoryModeFailScreen::RepeatBattle() {
  if (leaving_) return;  // one way out
  leaving_ = true;
  const fight::GameGUI& gui = ScreenSwitcher::gui();
  const float fadeTime = gui.screenFadeDuration;
  // The configured duration is split in two: of 0.8, this fade takes 0.4 and StartGame() receives
  // the other 0.4. The callback captures the number by value, as it may run after this method
  // returns.
  fight::ScreenFader::Fade(gui.gameFadeColor, false, fadeTime * 0.5f, 0.0f,
                           [fadeTime] { fight::FightMain::StartGame(fadeTime * 0.5f); });
}

void StoryModeFailScreen::GoToGameOverScreen() {
  if (leaving_) return;
  leaving_ = true;
  if (VelkanBattle* battle = VelkanBattle::instance) battle->PauseGame(false);
  const fight::GameGUI& gui = ScreenSwitcher::gui();
  fight::ScreenFader::Fade(gui.gameFadeColor, true, gui.screenFadeDuration * 0.5f, 0.0f, nullptr);
  ScreenSwitcher::HideScreen(ScreenSwitcher::currentScreen.get());
  engine::App::current().loadScene(fight::FightMain::kMainScene);
}

}  // namespace velkan
