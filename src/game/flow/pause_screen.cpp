/*
 * Lays a menu over a paused fight and carries out the choice made there. Resume just lifts the
 * pause, while Main Menu also ends the fight, in a fixed order, before it loads the menu scene.
 * The battle and the training room are reached through static instance pointers that are tested
 * before use, so the screen copes when either is absent.
 */
#include "game/flow/pause_screen.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "fight/screens/screen_widgets.h"
#include "fight/records/texts.h"
#include "game/battle/move_list_panel.h"
#include "game/battle/training_room.h"
#include "game/battle/velkan_battle.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"
#include "game/battle/replay_recorder.h"

namespace velkan {

void PauseScreen::build(engine::GameObject& root) {
  // Alpha 170 of 255 dims the fight by about two thirds and leaves it visible behind the menu.
  fight::addBackdrop(root, engine::Color{0, 0, 0, 170});
  // Below the battle HUD (bars, names, timer, pause button end at y 180).
  fight::addCaption(root, "Title", fight::text("paused"), {640.0f, 226.0f}, 56.0f);
  PauseScreen& screen = root.addComponent<PauseScreen>();
  engine::Handle<PauseScreen> self(&screen);
  fight::addButton(root, "ResumeButton", fight::text("resume"), {640.0f, 330.0f}, [self] {
    if (PauseScreen* s = self.get()) s->ResumeGame();
  });
  fight::addButton(root, "MainMenuButton", fight::text("mainMenu"), {640.0f, 430.0f}, [self] {
    if (PauseScreen* s = self.get()) s->GoToMainMenu();
  });
  // Player 1's moves, in every fight.
  MoveListPanel& moves = MoveListPanel::build(root);
  engine::Handle<MoveListPanel> list(&moves);
  fight::addButton(root, "MoveListButton", fight::text("pause.moveList"), {640.0f, 530.0f}, [list] {
    if (MoveListPanel* p = list.get()) p->openForPlayerOne();
  });
  // In a training session: the dummy's settings, resets and the move list.
  if (TrainingRoom::instance) {
    // Whether this button exists is settled once, while the screen is built; the handler looks the
    // room up again because it may be gone by the click.
    fight::addButton(root, "TrainingButton", fight::text("pause.training"), {640.0f, 630.0f}, [] {
      if (TrainingRoom* room = TrainingRoom::instance) room->openMenu();
    });
  }
}

void PauseScreen::ResumeGame() {
  if (VelkanBattle* battle = VelkanBattle::instance) battle->PauseGame(false);
}

void PauseScreen::GoToMainMenu() {
  VelkanBattle* battle = VelkanBattle::instance;
  // The same battle pointer is used again further down, so no step in between may destroy the
  // battle.
  if (battle) battle->PauseGame(false);
  const fight::GameGUI& gui = ScreenSwitcher::gui();
  fight::ScreenFader::Fade(gui.gameFadeColor, true, gui.screenFadeDuration * 0.5f, 0.0f, nullptr);
  ScreenSwitcher::HideScreen(ScreenSwitcher::currentScreen.get());
  if (battle) {
    // An abandoned fight is no replay worth keeping.
    if (auto* recorder = battle->gameObject().getComponent<ReplayRecorder>()) recorder->discard();
    // Comes after the discard, so the recording is already dropped when the fight ends.
    battle->QuitEarly();
  }
  // The scene change is requested last, because the steps above still work with the battle's
  // objects.
  engine::App::current().loadScene(fight::FightMain::kMainScene);
}

}  // namespace velkan
