// One story level as authored in "Config/LevelsData": where it is fought and how.
#pragma once

#include <algorithm>
#include <cstdint>

namespace velkan {

struct LevelConfig {
  int32_t level = 0;  // level code: chapter * 100 + 1-based position in the chapter
  int32_t mapId = 0;  // stage id (1-based position in the stage list)
  int32_t type = 0;
  int32_t numRounds = 3;
  int32_t timeLimit = 0;
  // The opponent's AI difficulty (0 very easy .. 5 impossible), or -1 when
  // the data gives none: then by the level's place in its chapter.
  int32_t difficulty = -1;

  static int32_t chapterOf(int32_t code) { return code / 100; }
  static int32_t numberOf(int32_t code) { return code % 100; }
  // By its place: the chapter's first level easy, the second normal, the
  // third hard, any later one very hard.
  static int32_t difficultyByPlace(int32_t code) { return std::min(numberOf(code), 4); }
  int32_t aiDifficulty() const { return difficulty >= 0 ? difficulty : difficultyByPlace(level); }
};

}  // namespace velkan
