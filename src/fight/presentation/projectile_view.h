#pragma once
// ProjectileView: the presentation object of a fighter's projectile in
// flight, a child of the fighter's object. The battle steps it each fixed
// step (DoFixedUpdate): it follows the simulation's projectile and removes
// itself once the projectile is gone. It only reads the simulation.

#include "engine/component.h"
#include "engine/handle.h"
#include "fight/presentation/presented_fighter.h"

namespace fight {

struct ProjectileState;

class ProjectileView : public engine::Component {
 public:
  void setOwner(PresentedFighter* owner) { owner_ = owner; }
  PresentedFighter* owner() const { return owner_.get(); }

  void DoFixedUpdate();
  // The simulation's projectile, or nullptr when it is no longer in flight.
  const ProjectileState* projectile() const;
  float x() const { return x_; }
  float y() const { return y_; }

 private:
  engine::Handle<PresentedFighter> owner_;
  float x_ = 0.0f;
  float y_ = 0.0f;
};

}  // namespace fight
