// DataLevelsTry: one row per story fight in t_level_try: inserted when the fight starts,
// completed with its result and statistics when it ends, then uploaded one at a time by the
// reporting controller and deleted once the server has confirmed it. No mirror: every
// operation goes to the table. A fight never finished is closed by the next Insert.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/battle_round_result.h"
#include "game/data/data_level_try.h"

namespace velkan {

class DataLevelsTry {
 public:
  static constexpr const char* TABLE_NAME = "t_level_try";
  static constexpr const char* COL_ID = "id";
  static constexpr const char* COL_SERVER_ID = "server_id";
  static constexpr const char* COL_LEVEL = "level";
  static constexpr const char* COL_PASS = "pass";
  static constexpr const char* COL_SCORE = "score";
  static constexpr const char* COL_BOOSTERS = "boosters";
  static constexpr const char* COL_INTER_AD = "inter_ad";
  static constexpr const char* COL_REVIVE_NUM = "revive_num";
  static constexpr const char* COL_REVIVE_AD = "revive_ad";
  static constexpr const char* COL_REVIVE_GEM = "revive_gem";
  static constexpr const char* COL_REVIVE_CANT = "revive_cant";
  static constexpr const char* COL_WIN_ME = "win_me";
  static constexpr const char* COL_WIN_OP = "win_op";
  static constexpr const char* COL_REMAIN_HP = "remain_hp";
  static constexpr const char* COL_GEM = "gem";
  static constexpr const char* COL_COIN = "coin";
  static constexpr const char* COL_START_TIME_LOCAL = "start_time_local";
  static constexpr const char* COL_END_TIME_LOCAL = "end_time_local";
  static constexpr const char* COL_START_TIME = "start_time";
  static constexpr const char* COL_END_TIME = "end_time";
  static constexpr const char* COL_ROUNDS_RESULT = "roundsResult";
  static constexpr const char* COL_SUM = "sum";
  static constexpr const char* COL_VER = "ver";
  static constexpr const char* COL_UPLOAD = "upload";
  // Why the server refused the row for its contents; empty while it may be sent. Not one of
  // Keys: a refused row is never offered for upload again, and never deleted.
  static constexpr const char* COL_REFUSED = "refused";
  static constexpr const char* Keys[] = {COL_ID,
                                         COL_SERVER_ID,
                                         COL_LEVEL,
                                         COL_PASS,
                                         COL_SCORE,
                                         COL_BOOSTERS,
                                         COL_INTER_AD,
                                         COL_REVIVE_NUM,
                                         COL_REVIVE_AD,
                                         COL_REVIVE_GEM,
                                         COL_REVIVE_CANT,
                                         COL_WIN_ME,
                                         COL_WIN_OP,
                                         COL_REMAIN_HP,
                                         COL_GEM,
                                         COL_COIN,
                                         COL_START_TIME_LOCAL,
                                         COL_END_TIME_LOCAL,
                                         COL_START_TIME,
                                         COL_END_TIME,
                                         COL_ROUNDS_RESULT,
                                         COL_SUM,
                                         COL_VER,
                                         COL_UPLOAD};

  // Item id -> count used, in the order the boosters were picked.
  using Boosters = std::vector<std::pair<int32_t, int32_t>>;
  using Statistics = std::map<std::string, std::string>;

  static DataLevelsTry& getInstance();

  bool initTables();

  // Closes every open row, inserts the new attempt and returns its id (0 when none is read).
  int64_t Insert(int32_t level);
  // Completes the attempt. `stat` holds decimal texts under "inter_ad", "revive_num",
  // "revive_ad", "revive_gem", "revive_cant"; the rounds and player 1's life come from the
  // ending battle. remain_hp = life * 100 / maxLife (32-bit float, truncated; 0 when
  // maxLife is not positive).
  void UpdateResult(int64_t id, int32_t pass, int32_t score, int32_t gem, int32_t coin, const Statistics& stat,
                    const std::vector<BattleRoundResult>& roundsResult, float p1Life, float p1MaxLife);
  void UpdateBoosters(int64_t id, const Boosters& boosters);
  // Sets one integer column; throws std::invalid_argument for any other column name.
  void UpdateInt(int64_t id, const std::string& key, int32_t val);
  // "2,3~2" for {2: 1, 3: 2, 5: 0}.
  static std::string boosterToStr(const Boosters& boosters);

  // The oldest final row without a server id that was not refused.
  std::optional<DataLevelTry> QueryOneForUpload();
  // Sets the row aside: marked refused with `reason`; the rows behind it go on.
  void SetAside(int64_t id, const std::string& reason);
  // The rows set aside so far.
  int64_t countRefused();
  void UpdateServerId(int64_t id, int64_t serverId);
  void DeleteUploaded();
};

}  // namespace velkan
