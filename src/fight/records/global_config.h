#pragma once
// GlobalConfig: the fighting framework's global configuration record: the
// roster and stage list, both players' character records and the selected
// stage, round and AI options, game speed, the input and movement locks,
// the current round, the screen set (GameGUI), training, debug, camera and
// language options, and the add-on and stage-loading flags. One lives in
// FightGlobals for the whole run.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fight/records/ai_options.h"
#include "fight/records/camera_options.h"
#include "fight/records/character_info.h"
#include "fight/records/game_gui.h"
#include "fight/records/language_options.h"
#include "fight/records/round_options.h"
#include "fight/sim/stage_data.h"
#include "fight/records/training_options.h"

namespace engine {
class GameObject;
}

namespace fight {

// Builds a stage's scenery under `parent`.
using StageTemplate = std::function<void(engine::GameObject& parent)>;

// A stage of the stage list: its data and how the battle builds it.
struct StageOptions {
  std::shared_ptr<const StageData> data;
  std::string stageName;
  std::string screenshot;  // texture name of its picture in menus
  std::string music;
  // Path of the stage's scene template when stages load by resource path.
  std::string stageResourcePath;
  // The stage's own scene template (builds the stage under a parent).
  StageTemplate prefab;
};

struct GlobalConfig {
  std::vector<std::shared_ptr<CharacterInfo>> characters;  // hero id k is element k - 1
  std::vector<std::shared_ptr<StageOptions>> stages;       // stage id k is element k - 1

  std::shared_ptr<CharacterInfo> player1Character;
  std::shared_ptr<CharacterInfo> player2Character;
  std::shared_ptr<StageOptions> selectedStage;

  RoundOptions roundOptions;
  AIOptions aiOptions;
  float gameSpeed = 1.0f;
  bool lockInputs = false;
  bool lockMovements = false;
  int currentRound = 1;
  GameGUI gameGUI;
  TrainingModeOptions trainingModeOptions;
  DebugOptions debugOptions;
  CameraOptions cameraOptions;
  LanguageOptions selectedLanguage;
  // The fuzzy-logic AI add-on is built in.
  bool aiAddonInstalled = true;
  // Stages are built from stageResourcePath instead of their own template.
  bool stageLoadingByResourcePath = false;
  // Stage templates by resource path, for stageLoadingByResourcePath.
  std::map<std::string, StageTemplate> stageTemplatesByPath;
  // The multiplayer add-on is not part of this game.
  bool networkAddonInstalled = false;
};

}  // namespace fight
