#pragma once
// FighterPainter: draws one fighter as an articulated figure from its bone
// ends (world units, facing applied) through a camera view: a floor
// shadow, the far limbs shaded darker, the gi with its belt and trim, the
// head with hair and face, then the near limbs, optionally outlined. It
// also flashes the figure white after a hit. Presentation only: it reads
// bone ends and a few state values, nothing else.

#include "engine/renderer.h"
#include "fight/battle_view/battle_camera.h"
#include "fight/presentation/drawn_bones.h"
#include "frontend/fighter_look.h"
#include "frontend/quality.h"

namespace frontend {

struct FighterPose {
  fight::DrawnBones bones;  // world units
  int facing = 1;           // +1 right
  float floorY = 0.0f;      // world height of the floor under the fighter
  float flash = 0.0f;       // 0..1 white flash after a hit
  bool shadow = true;
};

class FighterPainter {
 public:
  static void draw(engine::Renderer& renderer, const fight::CameraView& view, const FighterLook& look,
                   const FighterPose& pose, Quality quality);
};

}  // namespace frontend
