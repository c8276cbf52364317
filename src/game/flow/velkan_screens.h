#pragma once
// The game's screen set: installVelkanScreens puts the game's own screen
// templates into the framework's GameGUI (main menu, intro, credits, level
// selection, both hero selections, upgrade screen, and the battle-side
// loading and pause screens and the results screen after a won or lost
// story fight, and the options screen with the game's own settings), then
// lets the framework fill the ones the game leaves to it (versus menus,
// stage selection, battle HUD).

namespace fight {
struct GameGUI;
}

namespace velkan {

void installVelkanScreens(fight::GameGUI& gui);

}  // namespace velkan
