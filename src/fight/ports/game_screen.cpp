/*
 * Reports a screen as visible only while it exists and is active, and ignores menu choices by
 * default.
 */
#include "fight/ports/game_screen.h"

#include "engine/game_object.h"

namespace fight {

bool GameScreen::IsVisible() const { return !isDestroyed() && gameObject().activeInHierarchy(); }

void GameScreen::SelectOption(int /*option*/, int /*player*/) {}

}  // namespace fight
