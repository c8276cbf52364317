#pragma once
// BoosterLoadout: the boosters the player marked for the next fight, and
// what they do in it. The booster screen arms the marked items when the
// player goes on to the fight; the battle driver takes them once its attempt
// row exists: one unit of each armed booster still owned is consumed, the
// use is recorded on the attempt (UpdateBoosters), and the effects are
// handed to the fight. A fight without boosters gets no effect at all, so
// the normal round timer holds for it. A store of the App (getInstance).
//
// Effects, all for that fight only: the time booster (item 2) adds
// kTimeBoosterSeconds to every round's length; the others act on player 1's
// fighter through the fight's own state (so saves and replays keep them):
// Iron Skin (item 1) makes it take kIronSkinDamagePermille of every hit's
// and chip's damage, Full Gauge (item 3) starts it with a full gauge, and
// Second Wind (item 4) gives it, once, a quarter of its life back the first
// time its life falls below a quarter without a knock-out.

#include <cstdint>
#include <vector>

#include "fight/sim/control_op.h"
#include "fight/sim/fighter_state.h"
#include "game/data/data_levels_try.h"

namespace velkan {

struct BoosterEffects {
  // Item id -> units used, in the order armed.
  DataLevelsTry::Boosters used;
  // Seconds added to every round's length.
  std::int32_t extraRoundSeconds = 0;
  // Player 1 starts the fight with a full gauge.
  bool fullGauge = false;
  // Player 1's share of the damage of every blow, per mille.
  std::int32_t damageTakenPermille = fight::kFullDamagePermille;
  // Player 1 recovers life once when it runs low.
  bool lowLifeRecovery = false;

  bool has(std::int32_t itemId) const;
  // What the effects do to player 1's fighter, as the fight's control ops
  // (applied once, when the fight starts); empty without such effects.
  std::vector<fight::ControlOp> player1Ops() const;
};

class BoosterLoadout {
 public:
  static constexpr std::int32_t ITEM_IRON_SKIN = 1;
  static constexpr std::int32_t ITEM_TIME = 2;  // VelkanGameConfig::ITEM_ID_BOOSTER_TIME
  static constexpr std::int32_t ITEM_FULL_GAUGE = 3;
  static constexpr std::int32_t ITEM_SECOND_WIND = 4;
  static constexpr std::int32_t kTimeBoosterSeconds = 30;
  static constexpr std::int32_t kIronSkinDamagePermille = 750;  // a quarter less damage

  static BoosterLoadout& getInstance();

  // The boosters for the next fight (replaces any armed before; duplicates
  // count once).
  void arm(const std::vector<std::int32_t>& itemIds);
  const std::vector<std::int32_t>& armed() const { return armed_; }
  void clear() { armed_.clear(); }

  // For the fight that starts now: consumes one unit of each armed booster
  // the player owns, records them on attempt `tryId` (when > 0), empties the
  // loadout and returns the effects. Nothing armed: no effects, no writes.
  BoosterEffects takeForFight(std::int64_t tryId);

  // The effects of a set of used boosters.
  static BoosterEffects effectsOf(const DataLevelsTry::Boosters& used);

 private:
  std::vector<std::int32_t> armed_;
};

}  // namespace velkan
