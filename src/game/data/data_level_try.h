// One row of the attempt log t_level_try.
#pragma once

#include <cstdint>
#include <string>

#include "engine/date_time.h"

namespace velkan {

struct DataLevelTry {
  int64_t id = 0;
  int64_t serverId = 0;
  int32_t level = 0;
  int32_t pass = 0;  // stars of a won fight, 0 for a lost or abandoned one
  int32_t score = 0;
  std::string boosters;
  int32_t interAd = 0;
  int32_t reviveNum = 0;
  int32_t reviveAd = 0;
  int32_t reviveGem = 0;
  int32_t reviveCant = 0;
  int32_t winMe = 0;
  int32_t winOp = 0;
  int32_t remainHp = 100;
  int32_t gem = 0;
  int32_t coin = 0;
  engine::DateTime startTimeLocal;
  engine::DateTime endTimeLocal;
  engine::DateTime startTime;  // server clock
  engine::DateTime endTime;    // server clock
  std::string roundsResult;
  std::string checksum;
  std::string ver;
  bool shouldUpload = false;
};

}  // namespace velkan
