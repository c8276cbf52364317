// One story level as authored in "Config/LevelsData": where it is fought and how.
#pragma once

#include <cstdint>

namespace velkan {

struct LevelConfig {
  int32_t level = 0;  // level code: chapter * 100 + 1-based position in the chapter
  int32_t mapId = 0;  // stage id (1-based position in the stage list)
  int32_t type = 0;
  int32_t numRounds = 3;
  int32_t timeLimit = 0;

  static int32_t chapterOf(int32_t code) { return code / 100; }
  static int32_t numberOf(int32_t code) { return code % 100; }
};

}  // namespace velkan
