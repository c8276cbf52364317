#pragma once
// FighterPhysics: the physics body of a fighter as the scene sees it:
// position, velocity, facing and whether it stands on the floor, read from
// the simulation (which does the physics itself: gravity, push boxes,
// stage bounds). The battle adds one beside each fighter controller.

#include "engine/component.h"
#include "engine/handle.h"

namespace fight {

class FighterController;

class FighterPhysics : public engine::Component {
 public:
  float x() const;
  float y() const;
  float velocityX() const;
  float velocityY() const;
  int facing() const;
  bool isGrounded() const;

 private:
  const struct FighterState* state() const;
  FighterController* fighter() const;
  mutable engine::Handle<FighterController> fighter_;
};

}  // namespace fight
