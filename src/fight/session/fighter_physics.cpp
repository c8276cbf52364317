/*
 * Scene-side reads of a fighter's body go through the controller on the same game object to the
 * simulation state at each call, so no position or velocity is stored here.
 */
#include "fight/session/fighter_physics.h"

#include "engine/game_object.h"
#include "fight/session/fighter_controller.h"

namespace fight {

FighterController* FighterPhysics::fighter() const {
  // Looked up on first use and retried while the handle is empty.
  if (!fighter_) fighter_ = gameObject().getComponent<FighterController>();
  return fighter_.get();
}

const FighterState* FighterPhysics::state() const {
  FighterController* f = fighter();
  return f ? f->state() : nullptr;
}

// Without a state, the getters report a grounded body at rest at 0, facing 1.
float FighterPhysics::x() const { return state() ? state()->x.toFloat() : 0.0f; }
float FighterPhysics::y() const { return state() ? state()->y.toFloat() : 0.0f; }
float FighterPhysics::velocityX() const { return state() ? state()->vx.toFloat() : 0.0f; }
float FighterPhysics::velocityY() const { return state() ? state()->vy.toFloat() : 0.0f; }
int FighterPhysics::facing() const { return state() ? state()->facing : 1; }
bool FighterPhysics::isGrounded() const { return state() ? state()->grounded() : true; }

}  // namespace fight
