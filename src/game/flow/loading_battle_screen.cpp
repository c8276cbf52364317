/*
 * Shows a waiting card and starts the battle on a button press or when a timer runs out, whichever
 * comes first. Both ways meet in StartBattle, where started_ lets just the first one through.
 */
#include "game/flow/loading_battle_screen.h"

#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "fight/main/fight_main.h"
#include "fight/screens/screen_widgets.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"

namespace velkan {

void LoadingBattleScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{6, 6, 12, 255});
  fight::addTitle(root, fight::text("loading.title"));
  fight::addCaption(root, "Loading", fight::text("loading.text"), {640.0f, 360.0f}, 32.0f);
  LoadingBattleScreen& screen = root.addComponent<LoadingBattleScreen>();
  engine::Handle<LoadingBattleScreen> self(&screen);
  fight::addButton(root, "StartButton", fight::text("fight"), {640.0f, 560.0f}, [self] {
    if (LoadingBattleScreen* s = self.get()) s->StartBattle();
  }).setNavRole(engine::UiNavRole::Primary);
}

void LoadingBattleScreen::start() { startTask(startWhenReady()); }

engine::Task LoadingBattleScreen::startWhenReady() {
  // The coroutine is suspended here, so the button stays usable while the time runs.
  co_await engine::waitRealSeconds(kReadySeconds);
  StartBattle();
}

void LoadingBattleScreen::StartBattle() {
  if (started_) return;  // the card and the timer both lead here
  // Set before StartGame, so a second call during the fade returns above; nothing resets it, so
  // one screen object starts at most one battle.
  started_ = true;
  fight::FightMain::StartGame(ScreenSwitcher::gui().gameFadeDuration);
}

}  // namespace velkan
