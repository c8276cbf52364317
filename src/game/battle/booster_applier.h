#pragma once
// BoosterApplier: hands the armed boosters to each fight. A long-lived
// component (it survives scene loads) that watches for a new battle driver;
// once the driver has started (its attempt row exists), it takes the
// loadout for that fight (BoosterLoadout::takeForFight: consumed, recorded
// on the attempt) and applies what the fight itself carries: the time
// booster lengthens every round of that fight by its seconds (the round
// length is put back when the attempt ends), and the boosters of player 1's
// fighter go into the fight's state as its control ops as soon as the
// fight exists (both fighters started), during the intro. A fight without
// boosters is left exactly as it is.

#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "game/battle/booster_loadout.h"

namespace velkan {

class VelkanBattle;

class BoosterApplier : public engine::Component {
 public:
  static BoosterApplier* instance;

  // The effects given to the current (or last) fight.
  const BoosterEffects& lastEffects() const { return last_; }

 protected:
  void awake() override;
  void update() override;

 private:
  void apply(VelkanBattle& battle);
  void applyToFighter(VelkanBattle& battle);
  void restore();

  engine::Handle<VelkanBattle> battle_;
  bool applied_ = false;
  std::optional<float> originalRoundTime_;
  BoosterEffects last_;
  // Player 1's boosters still waiting for the fight to exist.
  std::vector<fight::ControlOp> fighterOps_;
};

}  // namespace velkan
