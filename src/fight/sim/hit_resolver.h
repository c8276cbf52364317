// HitResolver: the second half of the fair step. With both fighters
// advanced, it finds every contact on the boxes both have now (projectile
// clashes first, then each fighter's active hit boxes and each projectile
// against the other fighter's hurt box), decides every block before any
// contact is applied, then applies them all, so a trade hits both.
#pragma once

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
    float knockback = 0;
    bool knockdown = false;
    float launch = 9;
    std::int32_t gauge = 0;
  };

 private:
  struct Contact {
    int attacker = 0;
    bool projectile = false;
    int move = -1;
    int hitBox = -1;
    float sourceX = 0;
    Point point;
    Blow blow;
    bool blocked = false;
  };

  void clashProjectiles();
  bool findMeleeContact(int attacker, Contact& out) const;
  bool findProjectileContact(int attacker, Contact& out) const;
  void apply(const Contact& c);

  FightSim& sim_;
};

// World-space boxes of a fighter (facing applied).
Rect worldRect(const FighterState& f, const Rect& local);
bool circleHitsRect(Point centre, float radius, const Rect& r, Point& contact);

}  // namespace fight
