#pragma once
// BattleCamera: frames both fighters within the stage. The target view is
// centred between them, zooms out as they part (between the camera
// options' max and min zoom) and is clamped so it never shows past the
// stage's sides; the camera eases towards it each fixed step and snaps at
// the start of a round. Presentation only: it reads the fighters, never
// writes them. World units grow up from the floor; the view maps them to
// the 1280x720 canvas (y down).

#include "engine/component.h"
#include "engine/geometry.h"

namespace fight {

class FighterController;
struct CameraOptions;
struct StageData;

struct CameraView {
  float centerX = 0.0f;  // world point at the canvas centre
  float centerY = 360.0f;
  float zoom = 1.0f;  // canvas pixels per world unit

  engine::Vec2 worldToCanvas(float x, float y) const;
  float halfWidth() const { return 640.0f / zoom; }
  float halfHeight() const { return 360.0f / zoom; }
};

class BattleCamera : public engine::Component {
 public:
  // The view that frames fighters at x1/x2 (the higher one at topY) on a stage.
  static CameraView frame(float x1, float x2, float topY, const StageData& stage, const CameraOptions& options);

  // One fixed step: eases towards the framing of the current fighters.
  void DoFixedUpdate();
  // Jumps straight to the current framing.
  void snap();
  const CameraView& view() const { return view_; }

 protected:
  void start() override;

 private:
  bool target(CameraView& out) const;
  CameraView view_;
};

}  // namespace fight
