// FightStats: what each player did over a fight, counted from the
// simulation's events: hits landed, blows blocked, throws landed and
// escaped, counter hits, supers started and the longest combo dealt. It is
// a listener of the simulation, not part of its state: the fight's
// checksum never covers it, and restoring a saved state leaves it alone.
#pragma once

#include <cstdint>
#include <span>

#include "fight/sim/sim_events.h"

namespace fight {

struct ComboRecord {
  std::int32_t hits = 0;
  std::int32_t damage = 0;        // life taken, in life points
  std::int32_t steps = 0;         // from the combo's first hit to its last
  std::int32_t defenderLife = 1;  // the defender's full life bar

  // The damage as a percentage of the defender's full life bar.
  double damagePercent() const { return defenderLife > 0 ? 100.0 * damage / defenderLife : 0.0; }
};

struct PlayerStats {
  std::int32_t hits = 0;         // blows of this player that hit
  std::int32_t blocked = 0;      // blows of the opponent this player blocked
  std::int32_t throws = 0;       // throws this player landed
  std::int32_t techs = 0;        // throws of the opponent this player escaped
  std::int32_t counterHits = 0;  // hits of this player that were counter hits
  std::int32_t supers = 0;       // supers this player started
  ComboRecord longestCombo;      // the longest combo this player dealt (by hits, then damage)

  void add(const PlayerStats& other);
};

class FightStats {
 public:
  // `superMove` per player: the move index of each fighter's super (-1 none);
  // `life` per player: each fighter's full life bar.
  FightStats(const std::int16_t superMove[2], const std::int32_t life[2]);

  // Counts the events of one step numbered `step`.
  void record(std::span<const SimEvent> events, std::uint32_t step);

  const PlayerStats& player(int player) const { return players_[player == 2 ? 1 : 0]; }

 private:
  struct OpenCombo {
    std::int32_t hits = 0;
    std::int32_t damage = 0;
    std::uint32_t firstStep = 0;
  };

  std::int16_t superMove_[2];
  std::int32_t life_[2];
  PlayerStats players_[2];
  OpenCombo open_[2];  // the combo each player is dealing now
};

}  // namespace fight
