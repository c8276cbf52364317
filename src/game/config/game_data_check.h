// GameDataCheck: what `velkan --check-data` runs. It reads every game-data document and then
// checks the records against each other and against the fighters and stages that exist:
// chapters listed in order, every level's stage and every chapter's hero present, every hero
// unlockable by some chapter, the time booster present, known achievement types, and every
// price, quantity and reward above 0 (a hero's price may be 0: a hero given away). Each
// problem is one line naming its file and the entry.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/config/game_config_data.h"

namespace engine {
class Resources;
}

namespace velkan {

class GameDataCheck {
 public:
  // The file shown for a document name.
  using FileOf = std::function<std::string(std::string_view document)>;

  // Reads the five documents; appends "file: problem" lines. False when one is unreadable.
  static bool readDocuments(const engine::Resources& resources, GameConfigData& data,
                            std::vector<std::string>& problems);
  // Cross-checks; an empty id list skips the checks against fighters or stages (GameAssetsCheck
  // reports an empty roster as a problem of its own).
  static void checkConsistency(const GameConfigData& data, const std::vector<int>& fighterIds,
                               const std::vector<int>& stageIds, const FileOf& fileOf,
                               std::vector<std::string>& problems);
};

}  // namespace velkan
