// DataLevels: the story levels the player has won with their best stars (t_level), mirrored
// in memory, and the unlock rules of levels and chapters. A level is passed once it has a
// row; stars only grow.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/data/battle_round_result.h"

namespace velkan {

struct DataLevel {
  int32_t level = 0;
  int32_t star = 0;
  int32_t score = 0;
  std::vector<BattleRoundResult> roundsResult;  // only for levels recorded during this run
};

class DataLevels {
 public:
  static constexpr const char* TABLE_NAME = "t_level";
  static constexpr const char* KEY_NAME_LEVEL = "level";
  static constexpr const char* KEY_NAME_STAR = "star";
  static constexpr const char* KEY_NAME_SCORE = "score";
  static constexpr const char* KEY_NAME_ROUNDS_RESULT = "rounds_result";
  static constexpr const char* KEY_NAME_UPDATE_TIME = "update_time";

  static DataLevels& getInstance();

  bool initTables();
  void initData();

  const DataLevel* getItem(int32_t level) const;
  int32_t getStar(int32_t level) const;
  bool hasPassedLevel(int32_t level) const;
  // True for chapter < 1; otherwise when the chapter's third level is passed.
  bool hasPassedChapter(int32_t chapter) const;
  bool isLevelUnlocked(int32_t level) const;
  int32_t getNumPassedLevels() const { return static_cast<int32_t>(items.size()); }
  // The best stars of every passed level, added up.
  int32_t getTotalStars() const;

  // Records a won story fight; keeps the best stars. A first pass may advance LEVEL_PASS.
  void Pass(int32_t level, int32_t star, const std::vector<BattleRoundResult>& roundsResult);
  void UpdateDb(const DataLevel& item, int32_t level, int32_t star, const std::string& resultStr);

  // {"rounds":[{"dura":..,"winner":..,"hp":..},...]} without blanks.
  static std::string roundsResultText(const std::vector<BattleRoundResult>& roundsResult);

  std::map<int32_t, DataLevel> items;
};

}  // namespace velkan
