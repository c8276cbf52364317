// HitResolver: the second half of the fair step. With both fighters
// advanced, it finds every contact on the boxes both have now (projectile
// clashes first, then each fighter's active hit boxes and each projectile
// against the other fighter's hurt box), decides every block before any
// contact is applied, then applies them all, so a trade hits both. Then the
// throws: a held fighter techs, is let go or is thrown, and a grab takes
// hold (two grabs on the same step break each other). A hit or a block
// starts the hitstop that freezes both fighters.
//
// The combo rules live here and in HitRules: damage prorates with each hit
// and harder for a move repeated in the combo, hitstun decays the same way,
// the combo clock and the cap on a combo's damage end any combo, and a blow
// against a defender at the wall pushes the attacker back instead.
#pragma once

#include "fight/sim/fixed.h"
#include "fight/sim/fight_sim.h"
#include "fight/sim/move.h"

namespace fight {

class HitResolver {
 public:
  explicit HitResolver(FightSim& sim) : sim_(sim) {}
  void resolve();

  // What a blow does, whether it comes from a move or a projectile.
  struct Blow {
    std::int32_t damage = 0;
    std::int32_t chip = 0;
    std::uint16_t hitstun = 0;
    std::uint16_t blockstun = 0;
    HitLevel level = HitLevel::High;
    Fixed knockback = 0;
    bool knockdown = false;
    Fixed launch = 9;
    std::int32_t gauge = 0;
    std::uint8_t hitstop = 0;
    std::uint8_t blockHitstop = 0;
  };

 private:
  struct Contact {
    int attacker = 0;
    bool projectile = false;
    int move = -1;
    int hitBox = -1;
    Fixed sourceX = 0;
    Point point;
    Blow blow;
    bool blocked = false;
  };

  void clashProjectiles();
  bool findMeleeContact(int attacker, Contact& out) const;
  bool findProjectileContact(int attacker, Contact& out) const;
  void apply(const Contact& c);
  void applyBlock(const Contact& c, SimEvent& e);
  void applyHit(const Contact& c, SimEvent& e, int repeats);
  // The attacker takes the pushback its blow cannot give a defender at the wall.
  void pushOffWall(int attacker, int away, Fixed knockback);
  void emitKnockOut(int defender);
  void freeze(std::uint8_t steps);

  void resolveThrows();
  bool findGrab(int attacker) const;
  void grab(int attacker);
  void hold(int attacker);
  void tech(int attacker);
  void land(int attacker);

  FightSim& sim_;
};

// World-space boxes of a fighter (facing applied).
Rect worldRect(const FighterState& f, const Rect& local);
bool circleHitsRect(Point centre, Fixed radius, const Rect& r, Point& contact);

}  // namespace fight
