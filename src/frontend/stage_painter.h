#pragma once
// StagePainter: paints a stage's scenery from its data in layers that move
// at different speeds as the camera pans: a sky gradient with a sun or
// moon, a far range of hills, near scenery chosen by the floor pattern
// (bamboo, harbour houses, snowy pines, temple pillars) and the floor with
// its pattern in perspective. The same painting, with a fixed camera, is the
// stage's picture in the menus. In a fight on a graphics card the still
// layers (sky with the far hills, the near scenery) are painted once per
// stage and preset into textures that move and scale with the camera; the
// floor and what animates (clouds, lights, weather) are drawn every frame.
// Where the processor fills the pixels, copying such a layer costs more
// than painting its shapes (measured), so there it is painted directly.

#include "engine/geometry.h"
#include "engine/renderer.h"
#include "fight/battle_view/battle_camera.h"
#include "fight/records/camera_options.h"
#include "fight/sim/stage_data.h"
#include "frontend/quality.h"

namespace frontend {

class StagePainter {
 public:
  // Paints into `area` (the whole 1280x720 canvas in a fight) as the camera
  // `view` sees the stage; `seconds` animates small things (lights, flakes).
  static void draw(engine::Renderer& renderer, const engine::Rect& area, const fight::CameraView& view,
                   const fight::StageData& stage, double seconds, Quality quality);
  // A fight's backdrop over the whole canvas; `camera` bounds the views the
  // battle camera takes (a view outside them is painted directly).
  static void drawFight(engine::Renderer& renderer, const fight::CameraView& view, const fight::StageData& stage,
                        const fight::CameraOptions& camera, double seconds, Quality quality);
  // The camera a stage picture is painted with.
  static fight::CameraView pictureView();
};

}  // namespace frontend
