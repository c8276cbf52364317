/*
 * Polls each frame until the main menu is the current screen, input is on and no fade is running,
 * then hands its replay to the viewer once.
 */
#include "game/flow/replay_opener.h"

#include "engine/game_object.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "game/flow/main_menu_screen.h"
#include "game/flow/replay_viewer_screen.h"
#include "game/flow/screen_switcher.h"

namespace velkan {

void ReplayOpener::awake() { gameObject().setSurviveSceneLoad(true); }

void ReplayOpener::update() {
  if (opened_) return;
  fight::GameScreen* screen = ScreenSwitcher::currentScreen.get();
  if (dynamic_cast<MainMenuScreen*>(screen) == nullptr || !fight::FightMain::inputEnabled()) return;
  if (fight::ScreenFader::instance && fight::ScreenFader::instance->state().busy()) return;
  // The replay is moved away below, so this flag must keep later frames from opening it again.
  opened_ = true;
  ReplayViewerScreen::Open(std::move(replay_));
}

}  // namespace velkan
