/*
 * Builds the versus menu and turns its buttons into screen flow requests. The screen holds no
 * state of its own: a tap resolves the component, calls its member function and passes the choice
 * to the flow, or does nothing when there is no flow.
 */
#include "fight/screens/versus_mode_screen.h"

#include "engine/game_object.h"
#include "fight/records/fight_globals.h"
#include "fight/ports/screen_flow.h"
#include "fight/screens/screen_widgets.h"

namespace fight {
void VersusModeScreen::build(engine::GameObject& root) {
  const LanguageOptions& t = FightGlobals::getInstance().config.selectedLanguage;
  addBackdrop(root);
  addTitle(root, t.versusMode);
  VersusModeScreen& screen = root.addComponent<VersusModeScreen>();
  engine::Handle<VersusModeScreen> self(&screen);
  // Makes a button callback from a member function. It captures a handle, not the reference above,
  // because the callback is stored in the button and may be called once this component no longer
  // exists.
  auto call = [self](void (VersusModeScreen::*op)()) {
    return [self, op] {
      if (VersusModeScreen* s = self.get()) (s->*op)();
    };
  };
  addButton(root, "PlayerVsPlayerButton", t.playerVsPlayer, {640.0f, 250.0f},
            call(&VersusModeScreen::PlayerVersusPlayer), {420.0f, 64.0f});
  addButton(root, "PlayerVsCpuButton", t.playerVsCpu, {640.0f, 340.0f}, call(&VersusModeScreen::PlayerVersusCpu),
            {420.0f, 64.0f});
  addButton(root, "CpuVsCpuButton", t.cpuVsCpu, {640.0f, 430.0f}, call(&VersusModeScreen::CpuVersusCpu),
            {420.0f, 64.0f});
  addButton(root, "BackButton", t.back, {640.0f, 600.0f}, call(&VersusModeScreen::GoBack));
}

void VersusModeScreen::PlayerVersusPlayer() {
  if (ScreenFlow* f = screenFlow()) f->StartPlayerVersusPlayer();
}
void VersusModeScreen::PlayerVersusCpu() {
  if (ScreenFlow* f = screenFlow()) f->StartPlayerVersusCpu();
}
void VersusModeScreen::CpuVersusCpu() {
  if (ScreenFlow* f = screenFlow()) f->StartCpuVersusCpu();
}
void VersusModeScreen::GoBack() {
  if (ScreenFlow* f = screenFlow()) f->StartMainMenuScreen();
}

}  // namespace fight
