#pragma once
// FighterAnimator: the animation control of a fighter's move set for the
// presentation. Stepped once per fixed step by the battle (DoFixedUpdate),
// it keeps the bone ends of the last two steps (world units) so the
// front-end can draw between steps at any frame rate (bonesAt), and the
// palette the fighter wears (its costume's colours over its own). It only
// reads the simulation, and keeps nothing for a renderer that draws nothing.

#include <cstdint>
#include <map>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "fight/presentation/drawn_bones.h"
#include "fight/presentation/presented_fighter.h"
#include "fight/sim/skeleton.h"

namespace fight {

class FighterAnimator : public engine::Component {
 public:
  // The fighter on the same object (found at start when not given).
  void setFighter(PresentedFighter* fighter) { fighter_ = fighter; }
  PresentedFighter* fighter() const { return fighter_.get(); }

  // The battle's step: takes the simulation's newest step (once per step,
  // whoever asks first; the fighter controller asks after each step).
  void DoFixedUpdate() { capture(); }
  void capture();
  // Bone ends between the previous step (t = 0) and the last one (t = 1).
  DrawnBones bonesAt(float t) const;
  const BoneEnds& current() const { return current_; }
  bool hasFrames() const { return steps_ > 0; }

  // Colour names to "#rrggbb": the fighter's palette with its costume's
  // colours laid over it.
  std::map<std::string, std::string> palette() const;

 protected:
  void start() override;

 private:
  engine::Handle<PresentedFighter> fighter_;
  BoneEnds previous_;
  BoneEnds current_;
  int steps_ = 0;
  std::uint32_t lastStep_ = 0;
};

}  // namespace fight
