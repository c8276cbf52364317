#include "fight/presentation/projectile_view.h"

#include "engine/game_object.h"
#include "fight/session/fight_session.h"
#include "fight/session/fighter_controller.h"

namespace fight {

const ProjectileState* ProjectileView::projectile() const {
  FighterController* owner = owner_.get();
  if (!owner || !owner->session()) return nullptr;
  const ProjectileState& p = owner->session()->sim().projectile(owner->playerNum());
  return p.inFlight() ? &p : nullptr;
}

void ProjectileView::DoFixedUpdate() {
  const ProjectileState* p = projectile();
  if (!p) {
    gameObject().destroy();
    return;
  }
  x_ = p->x;
  y_ = p->y;
}

}  // namespace fight
