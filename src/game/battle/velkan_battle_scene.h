#pragma once
// The "Velkan_Battle" scene: the framework's main object, the battle driver
// (VelkanBattle) with `gameEngine` under it, the battle HUD, the touch
// controls, the revive panel with its three buttons and the node it shows
// again on a revive (`opNode`: the HUD). The driver's `showAdDelayMs` is the
// scene setting "battle.showAdDelayMs" (0 unless set). Where the game has
// not installed its screen switcher or ad port yet, the scene brings small
// stand-ins (LoggingScreenFlow, BattleAdPort).
//
// Object names tests and the autoplay use: "VelkanBattle", "GameEngine",
// "BattleGUI", "RevivePanel", "ReviveButton", "ReviveGemButton",
// "GiveupButton", "TipAdLoading".

namespace engine {
class App;
}

namespace velkan {

inline constexpr const char* kBattleSceneName = "Velkan_Battle";
inline constexpr const char* kShowAdDelaySetting = "battle.showAdDelayMs";

// Builds "Velkan_Battle" into the current scene.
void buildVelkanBattleScene(engine::App& app);

}  // namespace velkan
