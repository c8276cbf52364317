#pragma once
// The game's scenes: "Velkan_Main" (menus) and "Velkan_Battle" (the fight).
// registerScenes() hands their builders to the App; the main scene's builder
// creates the long-lived controllers in start-up order, each on a root that
// survives scene loads (a copy made when the menu scene loads again discards
// itself), then the menu objects.

namespace engine {
class App;
}

namespace velkan {

// Registers every scene builder of the game with `app`.
void registerScenes(engine::App& app);

// Builds "Velkan_Main" into the current scene.
void buildVelkanMainScene(engine::App& app);

}  // namespace velkan
