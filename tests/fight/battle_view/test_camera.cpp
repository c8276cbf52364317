// The battle camera: framing both fighters (zoom between the options'
// limits), clamped to the stage's sides, lifted for high jumps, easing
// towards the target each step, and mapping world points to the canvas.

#include <gtest/gtest.h>

#include "fight/battle_view/battle_camera.h"
#include "fight/records/camera_options.h"
#include "fight/session/fight_session.h"
#include "fight/sim/stage_data.h"
#include "tests/fight/test_controller_fake_hub.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

using fight::BattleCamera;
using fight::CameraView;

fight::StageData stage(int left, int right) {
  fight::StageData s;
  s.left = left;
  s.right = right;
  s.floorY = 0;
  return s;
}

struct FramingCase {
  float x1, x2;
  float zoom;        // expected
  float centerX;     // expected
  bool fits = true;  // both fighters inside the view
};

TEST(CameraTest, FramesBothFightersWithinTheStage) {
  fight::CameraOptions options;
  options.minZoom = 0.8f;
  options.maxZoom = 1.2f;
  options.framingMargin = 200.0f;
  const fight::StageData s = stage(-900.0f, 900.0f);
  const FramingCase cases[] = {
      {-100.0f, 100.0f, 1.2f, 0.0f},                    // close: the closest zoom
      {-440.0f, 440.0f, 1280.0f / 1280.0f, 0.0f},       // 880 apart + 400 margin fills the view at zoom 1
      {-500.0f, 500.0f, 1280.0f / 1400.0f, 0.0f},       // the farthest fighters may be (1000 apart)
      {-900.0f, 900.0f, 0.8f, 0.0f, false},             // never wider than the widest zoom
      {700.0f, 900.0f, 1.2f, 1100.0f - 640.0f / 1.2f},  // at the right side: the view stops at the stage
      {-900.0f, -700.0f, 1.2f, -1100.0f + 640.0f / 1.2f},
  };
  for (const FramingCase& c : cases) {
    const CameraView v = BattleCamera::frame(c.x1, c.x2, 0.0f, s, options);
    EXPECT_NEAR(v.zoom, c.zoom, 1e-4) << c.x1 << " " << c.x2;
    EXPECT_NEAR(v.centerX, c.centerX, 1e-3) << c.x1 << " " << c.x2;
    if (c.fits) {
      EXPECT_GE(v.worldToCanvas(c.x1, 0.0f).x, 0.0f);
      EXPECT_LE(v.worldToCanvas(c.x2, 0.0f).x, 1280.0f);
    }
    // Nothing past the scenery's edge shows.
    EXPECT_GE(v.centerX - v.halfWidth(), s.left.toFloat() - options.framingMargin - 1e-3);
    EXPECT_LE(v.centerX + v.halfWidth(), s.right.toFloat() + options.framingMargin + 1e-3);
  }
}

TEST(CameraTest, AStageNarrowerThanTheViewIsCentred) {
  fight::CameraOptions options;
  options.minZoom = options.maxZoom = 1.0f;
  options.framingMargin = 100.0f;
  const CameraView v = BattleCamera::frame(-150.0f, 50.0f, 0.0f, stage(-300.0f, 500.0f), options);
  EXPECT_FLOAT_EQ(v.centerX, 100.0f);
}

TEST(CameraTest, FloorSitsNearTheBottomAndAHighJumpLiftsTheView) {
  fight::CameraOptions options;
  options.minZoom = options.maxZoom = 1.0f;
  options.floorMargin = 90.0f;
  const fight::StageData s = stage(-900.0f, 900.0f);
  const CameraView ground = BattleCamera::frame(-100.0f, 100.0f, 0.0f, s, options);
  EXPECT_NEAR(ground.worldToCanvas(0.0f, 0.0f).y, 720.0f - 90.0f, 1e-3);
  const CameraView jump = BattleCamera::frame(-100.0f, 100.0f, 600.0f, s, options);
  EXPECT_GT(jump.centerY, ground.centerY);
  EXPECT_GE(jump.worldToCanvas(0.0f, 600.0f).y, 0.0f);
}

TEST(CameraTest, WorldToCanvasFlipsYAndScales) {
  CameraView v;
  v.centerX = 100.0f;
  v.centerY = 300.0f;
  v.zoom = 2.0f;
  EXPECT_EQ(v.worldToCanvas(100.0f, 300.0f), (engine::Vec2{640.0f, 360.0f}));
  EXPECT_EQ(v.worldToCanvas(110.0f, 310.0f), (engine::Vec2{660.0f, 340.0f}));
}

class CameraInBattleTest : public fight_test::ShellTest {};

TEST_F(CameraInBattleTest, EasesTowardsTheFightersAndNeverWritesThem) {
  startFightMain();
  fight_test::FakeHub& hub = app->createObject("Battle").addComponent<fight_test::FakeHub>();
  app->stepFrame();
  fight::FightSim& sim = globals().session->sim();
  const CameraView start = hub.camera->view();
  // Player 1 far to the right: the target moves; the camera follows part way.
  fight::FightState moved = sim.state();
  moved.fighters[0].x = 250;
  moved.fighters[1].x = 450;
  sim.restore(moved);
  const std::uint64_t hashBefore = sim.hash();
  hub.camera->DoFixedUpdate();
  EXPECT_EQ(sim.hash(), hashBefore);
  const CameraView target = BattleCamera::frame(250.0f, 450.0f, 0.0f, sim.stage(), globals().config.cameraOptions);
  const float k = globals().config.cameraOptions.followSpeed;
  EXPECT_NEAR(hub.camera->view().centerX, start.centerX + (target.centerX - start.centerX) * k, 1e-3);
  for (int i = 0; i < 200; ++i) hub.camera->DoFixedUpdate();
  EXPECT_NEAR(hub.camera->view().centerX, target.centerX, 0.5);
  EXPECT_NEAR(hub.camera->view().zoom, target.zoom, 1e-3);
}

}  // namespace
