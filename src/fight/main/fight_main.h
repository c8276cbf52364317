#pragma once
// FightMain: the framework's main object, one per scene. It gives the scene
// its main UI canvas and input dispatcher, advances the synchronized delayed
// actions once per fixed step, steps the current screen (every fixed step,
// and every frame while the game is paused), and in the menu scene opens
// the main menu (or, with the debug option, starts the fight at once).
// Its class-wide operations set up a fight and start it: both fighters, the
// stage, computer control, AI difficulty, the start-game step, quitting.
// The state they change lives in FightGlobals.

#include <memory>
#include <string>

#include "engine/component.h"
#include "fight/records/ai_options.h"
#include "fight/records/fight_globals.h"

namespace fight {

class PlayerController;
struct AiRuleSet;
struct ScreenTemplate;

class FightMain : public engine::Component {
 public:
  static constexpr const char* kBattleScene = FightGlobals::kBattleScene;
  static constexpr const char* kMainScene = FightGlobals::kMainScene;

  static FightMain* instance;

  // opensMainMenu: this scene is the menu scene (shows the main menu at start).
  explicit FightMain(bool opensMainMenu = true) : opensMainMenu_(opensMainMenu) {}

  static FightGlobals& globals() { return FightGlobals::getInstance(); }
  static GlobalConfig& config() { return globals().config; }

  // --- setting up a fight ---
  static void SetPlayer1(std::shared_ptr<CharacterInfo> character);
  static void SetPlayer2(std::shared_ptr<CharacterInfo> character);
  static void SetPlayer(int player, std::shared_ptr<CharacterInfo> character);
  static void SetStage(std::shared_ptr<StageOptions> stage);
  // Roster and stage list by 0-based index; false (and a warning) out of range.
  static bool SetPlayerByIndex(int player, int rosterIndex);
  static bool SetStageByIndex(int stageIndex);
  static void SetCPU(int player, bool cpuControl);
  static bool isCPU(int player);
  // Makes the matching difficulty settings record the selected one.
  static void SetAIDifficulty(AIDifficultyLevel level);
  static void SetGameMode(GameMode mode) { globals().gameMode = mode; }
  static GameMode gameMode() { return globals().gameMode; }

  // --- flow ---
  // Input off, fade out to gameFadeColor over fadeTime / 2; then input on,
  // fade in over the same half, hide the current screen and load the battle
  // scene.
  static void StartGame(float fadeTime);
  // Starts the next battle of the current character story (the screens'
  // story-battle start); logs a warning and does nothing without one.
  static void StartStoryModeBattle(float fadeTime);
  // The ending screen of the current character story; nullptr (and a
  // warning) when there is no current story or it has no ending.
  static const ScreenTemplate* storyEndingScreen();
  // The character story of a fighter (by its name), or nullptr.
  static const CharacterStory* characterStoryFor(const CharacterInfo* character);
  static void Quit();

  // Fills the roster and the stage list from `assetsDir` (fighters/, stages/,
  // fighters/ai/) and the texts from lang/<language>.json, unless the roster
  // is already loaded. Problems are logged as warnings; returns whether any
  // fighter was loaded.
  static bool loadAssets(const std::string& assetsDir, const std::string& language = "english");
  // The rule set an instruction set names (nullptr: none by that name).
  static const AiRuleSet* ruleSetFor(const AiInstructionSet& set);
  // A player's seat (1 or 2), or nullptr.
  static PlayerController* playerController(int player);

  // --- the main object's UI ---
  static void setInputEnabled(bool enabled);
  static bool inputEnabled();
  // The main canvas object, or nullptr.
  static engine::GameObject* mainCanvas();

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onDestroy() override;

 private:
  void stepCurrentScreen();
  bool opensMainMenu_;
};

}  // namespace fight
