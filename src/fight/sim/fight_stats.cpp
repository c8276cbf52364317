/*
 * Folds each step's events into running totals per player and tracks the combo each attacker is
 * dealing, comparing it with the longest one after every hit. No event for a combo's end is
 * needed, because the record is already up to date when the hits stop.
 */
#include "fight/sim/fight_stats.h"

namespace fight {

namespace {
bool longer(const ComboRecord& a, const ComboRecord& b) {
  return a.hits > b.hits || (a.hits == b.hits && a.damage > b.damage);
}
}  // namespace

void PlayerStats::add(const PlayerStats& o) {
  hits += o.hits;
  blocked += o.blocked;
  throws += o.throws;
  techs += o.techs;
  counterHits += o.counterHits;
  supers += o.supers;
  if (longer(o.longestCombo, longestCombo)) longestCombo = o.longestCombo;
}

FightStats::FightStats(const std::int16_t superMove[2], const std::int32_t life[2])
    : superMove_{superMove[0], superMove[1]}, life_{life[0], life[1]} {}

void FightStats::record(std::span<const SimEvent> events, std::uint32_t step) {
  for (const SimEvent& e : events) {
    const int i = e.player == 2 ? 1 : 0;
    PlayerStats& p = players_[i];
    switch (e.kind) {
      case SimEventKind::Hit: {
        ++p.hits;
        if (e.counter) ++p.counterHits;
        OpenCombo& c = open_[i];
        // A count of 0 or 1 opens a new combo at this step. Hits of 50 at step 100 and 30 at step
        // 112 end as 2 hits, 80 damage and 12 steps.
        if (e.comboHits <= 1) c = OpenCombo{0, 0, step};
        c.hits = e.comboHits > 0 ? e.comboHits : 1;
        c.damage += e.value;
        const ComboRecord now{c.hits, c.damage, static_cast<std::int32_t>(step - c.firstStep), life_[1 - i]};
        if (longer(now, p.longestCombo)) p.longestCombo = now;
        break;
      }
      case SimEventKind::Block:
        // The event's player is the attacker, so the block is credited to the opponent.
        ++players_[1 - i].blocked;
        break;
      case SimEventKind::Throw:
        ++p.throws;
        break;
      case SimEventKind::ThrowTech:
        ++p.techs;
        break;
      case SimEventKind::MoveStarted:
        if (e.move >= 0 && e.move == superMove_[i]) ++p.supers;
        break;
      default:
        break;
    }
  }
}

}  // namespace fight
