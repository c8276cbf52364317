#pragma once
// TrainingModeOptions and DebugOptions: the framework's switches for the
// training room and for development. Part of the global configuration record.

namespace fight {

struct TrainingModeOptions {
  // In the training room the round timer stands still.
  bool freezeTime = true;
};

struct DebugOptions {
  // The menu scene starts the fight at once instead of showing the main menu.
  bool startGameImmediately = false;
};

}  // namespace fight
