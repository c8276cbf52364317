#pragma once
// The game's screen set: installVelkanScreens puts the game's own screen
// templates into the framework's GameGUI (main menu, intro, credits, level
// selection, both hero selections, upgrade screen, and the battle-side
// loading, pause and lost-fight screens), then lets the framework fill the
// ones the game leaves to it (options, congratulations, versus menus, stage
// selection, battle HUD).

namespace fight {
struct GameGUI;
}

namespace velkan {

void installVelkanScreens(fight::GameGUI& gui);

}  // namespace velkan
