#pragma once
// FightGlobals: the fighting framework's state for the whole run: the global
// configuration record, the game mode, who is computer-controlled, the story
// progress, the shared current chapter and level code, the delayed actions,
// the framework's sound switches, and the ports through which it reaches
// the game (battle hub, sound, ads, screen flow, multiplayer). A store owned
// by the App (one per App, so every test starts fresh); the main object
// (FightMain) works on it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/random.h"
#include "fight/records/delayed_actions.h"
#include "fight/records/global_config.h"
#include "fight/records/story_data.h"

namespace engine {
class GameObject;
class UiInputDispatcher;
}  // namespace engine

namespace fight {

class AdPort;
class BattleHub;
class FightSession;
class FighterController;
class PlayerController;
class Roster;
class MultiplayerHooks;
class ScreenFader;
class ScreenFlow;
class SoundPort;
class TouchControls;

enum class GameMode : std::int32_t {
  None = 0,
  StoryMode = 1,
  VersusMode = 2,
  TrainingRoom = 3,
  NetworkGame = 4,
};

// The framework's sound switches and effects volume (the options screen
// keeps the switches in preferences).
struct FrameworkAudio {
  bool musicEnabled = true;
  bool soundFXEnabled = true;
  float soundFXVolume = 1.0f;
};

class FightGlobals {
 public:
  // The scenes the framework loads: the fight, and the menus.
  static constexpr const char* kBattleScene = "Velkan_Battle";
  static constexpr const char* kMainScene = "Velkan_Main";

  static FightGlobals& getInstance();

  GlobalConfig config;
  GameMode gameMode = GameMode::None;
  bool player1WonLastBattle = false;
  // Per player (index 0: player 1): driven by the computer.
  std::array<bool, 2> cpuControlled{false, true};
  StoryProgress storyProgress;
  // Copied into the story progress when a story starts.
  bool storyCanFightAgainstHimself = false;
  std::vector<CharacterStory> characterStories;
  // Shared with the game's level selection; nothing resets them.
  std::int32_t currentChapter = 0;
  std::int32_t currentLevelCode = 0;
  SynchronizedDelayedActions delayedActions;
  FrameworkAudio audio;
  bool randomSeedSynchronized = false;

  // Ports to the game; none until the game installs them.
  BattleHub* battleHub = nullptr;
  SoundPort* sound = nullptr;
  AdPort* ads = nullptr;
  ScreenFlow* screenFlow = nullptr;
  MultiplayerHooks* multiplayer = nullptr;

  // Scene objects of the main object (empty when gone).
  engine::Handle<engine::GameObject> mainCanvas;
  engine::Handle<engine::UiInputDispatcher> inputDispatcher;
  engine::Handle<TouchControls> touchControls;
  // Each player's seat (made by the main object).
  std::array<engine::Handle<PlayerController>, 2> playerControllers;

  // The fight in progress: both fighter controllers and their simulation.
  std::array<engine::Handle<FighterController>, 2> fighters;
  std::shared_ptr<FightSession> session;
  // Seeds of successive fights, drawn from the "fight" stream of the global
  // seed (a new global seed, e.g. one synchronised with a peer, restarts it).
  std::uint64_t nextFightSeed();

  // Whether player 1 or 2 is driven by the computer (false for any other).
  bool isCPU(int player) const;
  // Selects the stage of the stage list at 0-based `stageIndex`; false (and
  // a warning) out of range.
  bool setStageByIndex(int stageIndex);

  // The loaded fighters, stages and AI rule sets (kept alive for the records).
  std::shared_ptr<const Roster> roster;

 private:
  bool seedsReady_ = false;
  std::uint64_t seedsFrom_ = 0;
  engine::Random fightSeeds_;
};

// Shorthands for the live globals and their screen flow, used across the
// framework and the game (one definition, so unity builds see no duplicates).
inline FightGlobals& globals() { return FightGlobals::getInstance(); }
inline ScreenFlow* screenFlow() { return FightGlobals::getInstance().screenFlow; }

}  // namespace fight
