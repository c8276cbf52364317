// BattleRoundResult: one finished fight round as the battle records it and the level
// progress stores it ({"dura":..,"winner":..,"hp":..}, members in that order).
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace velkan {

struct BattleRoundResult {
  int32_t duration = 0;       // milliseconds
  int32_t winnerIdx = 0;      // player number of the round's winner: 1 or 2
  int32_t hpPercentLeft = 0;  // remaining life in percent at the round's end

  nlohmann::ordered_json ToJsonNode() const {
    nlohmann::ordered_json node;
    node["dura"] = duration;
    node["winner"] = winnerIdx;
    node["hp"] = hpPercentLeft;
    return node;
  }
};

}  // namespace velkan
