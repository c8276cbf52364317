/*
 * Lays out a title card with one button, whose click reaches GoToMainMenu and from there
 * ScreenSwitcher.
 */
#include "game/flow/intro_screen.h"

#include "engine/game_object.h"
#include "fight/screens/screen_widgets.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"

namespace velkan {

void IntroScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{8, 8, 16, 255});
  fight::addTitle(root, "VELKAN");
  IntroScreen& screen = root.addComponent<IntroScreen>();
  // The click looks the screen up through this handle and does nothing when get() returns null.
  engine::Handle<IntroScreen> self(&screen);
  fight::addButton(root, "ContinueButton", fight::text("intro.tapToStart"), {640.0f, 560.0f}, [self] {
    if (IntroScreen* s = self.get()) s->GoToMainMenu();
  });
}

void IntroScreen::GoToMainMenu() { ScreenSwitcher::StartMainMenuScreen(0.0f); }

}  // namespace velkan
