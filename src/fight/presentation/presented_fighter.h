#pragma once
// PresentedFighter: what the presentation of one fighter (its animator and
// its projectile views) reads of that fighter: which player it is, its
// definition and costume, its bones as drawn this step and the simulation
// of the fight. The fighter controller is one; the presentation needs
// nothing more of the battle, so it sits below it.

#include "engine/component.h"
#include "fight/sim/skeleton.h"

namespace fight {

class FightSim;
struct FighterData;

class PresentedFighter : public engine::Component {
 public:
  virtual int playerNum() const = 0;
  // Alternative costume worn (index into the fighter's costumes; -1 none).
  virtual int costume() const = 0;
  // The fighter's definition, or nullptr while there is none.
  virtual const FighterData* data() const = 0;
  // The simulation of the fight in progress, or nullptr before it exists.
  virtual const FightSim* fightSim() const = 0;
  // Bone ends as drawn this step (world units), empty before the fight.
  virtual BoneEnds worldBones() const = 0;
};

}  // namespace fight
