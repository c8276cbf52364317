#pragma once
// The framework's generic screens as templates: options, congratulations,
// versus menu, versus after-battle menu, stage selection and the battle
// HUD. installGenericScreens fills the screen set's templates the game left
// empty, so a screen the game does not make itself still exists.

namespace fight {

struct GameGUI;

void installGenericScreens(GameGUI& gui);

}  // namespace fight
