/*
 * Looks the owner's projectile up anew each step and copies its position for drawing; without an
 * owner, a simulation or a projectile in flight, the object destroys itself.
 */
#include "fight/presentation/projectile_view.h"

#include "engine/game_object.h"
#include "fight/sim/fight_sim.h"

namespace fight {

const ProjectileState* ProjectileView::projectile() const {
  PresentedFighter* owner = owner_.get();
  if (!owner || !owner->fightSim()) return nullptr;
  const ProjectileState& p = owner->fightSim()->projectile(owner->playerNum());
  return p.inFlight() ? &p : nullptr;
}

void ProjectileView::DoFixedUpdate() {
  const ProjectileState* p = projectile();
  if (!p) {
    gameObject().destroy();
    return;
  }
  x_ = p->x.toFloat();
  y_ = p->y.toFloat();
}

}  // namespace fight
