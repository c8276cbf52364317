// Reads the five game-data documents into a GameConfigData by the documents' reading rules.
// A document that is not a JSON object is an error (reading stops, nothing of it is kept);
// anything else departing from the expected shape is read with its default and recorded as a
// problem, so the game starts and `velkan --check-data` can list them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/config/game_config_data.h"
#include "game/config/game_data_problem.h"

namespace velkan {

class GameDataReader {
 public:
  static constexpr std::string_view LEVELS_DOC = "Config/LevelsData";
  static constexpr std::string_view AVATARS_DOC = "Config/AvatarsData";
  static constexpr std::string_view HEROES_DOC = "Config/HeroesData";
  static constexpr std::string_view ACHIEVES_DOC = "Config/AchievesData";
  static constexpr std::string_view ITEMS_DOC = "Config/ItemsData";
  // The documents in the order they are read at start-up.
  static constexpr std::string_view kDocuments[] = {LEVELS_DOC, AVATARS_DOC, HEROES_DOC, ACHIEVES_DOC, ITEMS_DOC};

  explicit GameDataReader(GameConfigData& data) : data_(data) {}

  // Each reads one document's text; false when it cannot be read at all (see error()).
  bool readLevels(std::string_view text);
  bool readAvatars(std::string_view text);
  bool readHeroes(std::string_view text);
  bool readAchieves(std::string_view text);
  bool readItems(std::string_view text);
  // Dispatches on the document name.
  bool read(std::string_view document, std::string_view text);

  const std::vector<GameDataProblem>& problems() const { return problems_; }
  const std::optional<GameDataError>& error() const { return error_; }

 private:
  // The document's top-level array, or nullopt after recording the error.
  std::optional<nlohmann::json> parse(std::string_view document, std::string_view text, std::string_view topKey);

  GameConfigData& data_;
  std::vector<GameDataProblem> problems_;
  std::optional<GameDataError> error_;
};

}  // namespace velkan
