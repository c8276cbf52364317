/*
 * Puts a backdrop, a title, the team text and a Back button on the screen; the button's callback
 * reaches the component through a handle, so it does nothing once the component is gone and
 * otherwise opens the main menu.
 */
#include "game/flow/credits_screen.h"

#include "engine/game_object.h"
#include "fight/screens/screen_widgets.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"

namespace velkan {

void CreditsScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root);
  fight::addTitle(root, fight::text("credits.title"));
  fight::addCaption(root, "Team", fight::text("credits.team"), {640.0f, 300.0f}, 28.0f);
  CreditsScreen& screen = root.addComponent<CreditsScreen>();
  engine::Handle<CreditsScreen> self(&screen);
  fight::addButton(root, "BackButton", fight::text("common.back"), {640.0f, 600.0f}, [self] {
    if (CreditsScreen* s = self.get()) s->GoToMainMenuScreen();
  });
}

void CreditsScreen::GoToMainMenuScreen() { ScreenSwitcher::StartMainMenuScreen(); }

}  // namespace velkan
