// A fight's backdrop on the SDL renderer (off screen): the still layers are
// painted once per stage and moved with the camera, cover the canvas in
// every view the battle camera takes, and put the scenery where painting
// it directly would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "fight/battle_view/battle_camera.h"
#include "fight/records/camera_options.h"
#include "fight/sim/stage_data.h"
#include "frame_probe.h"
#include "frontend/quality.h"
#include "frontend/sdl_renderer.h"
#include "frontend/stage_painter.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace frontend {
namespace {

using engine::Color;

constexpr Color kMagenta{255, 0, 255, 255};
constexpr engine::Rect kCanvas{0, 0, 1280, 720};

class StageBackdropTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    app = std::make_unique<engine::App>(options);
    renderer = SdlRenderer::createOffscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->setQualityOverride(Quality::Simple);
    std::vector<std::string> problems;
    auto loaded =
        fight::StageData::load(std::string(VELKAN_SOURCE_ASSETS) + "/stages/" + GetParam() + ".json", problems);
    ASSERT_TRUE(loaded) << GetParam();
    stage = *loaded;
  }

  // One frame of the fight's backdrop (cached layers) or of the direct
  // painting, captured.
  testing::FrameProbe backdrop(const fight::CameraView& view, bool direct = false) {
    renderer->beginFrame(kMagenta);
    if (direct) {
      StagePainter::draw(*renderer, kCanvas, view, stage, 1.5, Quality::Simple);
    } else {
      StagePainter::drawFight(*renderer, view, stage, camera, 1.5, Quality::Simple);
    }
    renderer->endFrame();
    return testing::FrameProbe(renderer->captureFrame());
  }

  // Views at the battle camera's limits: both fighters at one side (closest
  // zoom), at both sides (widest), and a high jump lifting the view.
  std::vector<fight::CameraView> extremeViews() const {
    const float l = stage.left.toFloat();
    const float r = stage.right.toFloat();
    return {fight::BattleCamera::frame(l, l + 60, 200, stage, camera),
            fight::BattleCamera::frame(r - 60, r, 200, stage, camera),
            fight::BattleCamera::frame(l, r, 200, stage, camera),
            fight::BattleCamera::frame(l, l + 60, 900, stage, camera),
            fight::BattleCamera::frame(r - 400, r, 700, stage, camera)};
  }

  test_support::TempDir dir;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<SdlRenderer> renderer;
  fight::StageData stage;
  fight::CameraOptions camera;
};

// Fraction of sampled pixels where two frames differ by more than `tolerance`.
float differingPixels(const testing::FrameProbe& a, const testing::FrameProbe& b, int tolerance) {
  int differ = 0;
  int samples = 0;
  for (int y = 0; y < 720; y += 3) {
    for (int x = 0; x < 1280; x += 3) {
      const Color p = a.at(x, y);
      const Color q = b.at(x, y);
      ++samples;
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance) {
        ++differ;
      }
    }
  }
  return static_cast<float>(differ) / static_cast<float>(samples);
}

TEST_P(StageBackdropTest, CoversTheCanvasInEveryViewTheCameraTakes) {
  fight::CameraView outside;  // a zoom the camera never takes: painted directly
  outside.zoom = 0.5f;
  outside.centerY = 900.0f;
  std::vector<fight::CameraView> views = extremeViews();
  views.push_back(outside);
  for (const fight::CameraView& view : views) {
    testing::FrameProbe f = backdrop(view);
    SCOPED_TRACE("centre " + std::to_string(view.centerX) + " zoom " + std::to_string(view.zoom));
    EXPECT_FALSE(f.contains(kCanvas, kMagenta, 40));
    // An opaque layer's unpainted texels would show as black.
    EXPECT_FALSE(f.contains(kCanvas, Color{0, 0, 0, 255}, 2));
  }
}

TEST_P(StageBackdropTest, StillLayersArePaintedOnceWhileTheCameraMoves) {
  fight::CameraView view =
      fight::BattleCamera::frame(stage.left.toFloat(), stage.left.toFloat() + 60, 200, stage, camera);
  backdrop(view);
  const std::uint64_t painted = renderer->texturesPainted();
  EXPECT_EQ(painted, 2u);
  for (int i = 1; i <= 24; ++i) {
    const float t = static_cast<float>(i) / 24.0f;
    const float left = stage.left.toFloat(), right = stage.right.toFloat();
    view = fight::BattleCamera::frame(left + (right - left) * t * 0.5f, right * t, 200, stage, camera);
    backdrop(view);
  }
  EXPECT_EQ(renderer->texturesPainted(), painted);
  // Geometry only for the floor and what animates.
  const std::size_t cachedTriangles = renderer->lastFrameStats().triangles;
  backdrop(view, true);
  EXPECT_LT(cachedTriangles * 3, renderer->lastFrameStats().triangles * 2);
}

TEST_P(StageBackdropTest, SceneryLandsWherePaintingItDirectlyWould) {
  fight::CameraView reference;  // the view the layers are painted at
  reference.centerX = 0.0f;
  reference.zoom = 1.0f;
  reference.centerY = 270.0f;
  EXPECT_LT(differingPixels(backdrop(reference), backdrop(reference, true), 24), 0.01f);
  for (const fight::CameraView& view : extremeViews()) {
    SCOPED_TRACE("centre " + std::to_string(view.centerX) + " zoom " + std::to_string(view.zoom));
    EXPECT_LT(differingPixels(backdrop(view), backdrop(view, true), 24), 0.25f);
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, StageBackdropTest,
                         ::testing::Values("temple_courtyard", "harbour_dusk", "bamboo_grove", "snow_summit"));

}  // namespace
}  // namespace frontend
