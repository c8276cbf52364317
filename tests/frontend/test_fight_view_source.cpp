// The fight view sees the fight only through the BattleView it was handed:
// the simulation it draws, the camera and each fighter's costume come from
// there, and with no simulation it draws nothing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "fight/sim/fight_sim.h"
#include "fight/records/roster.h"
#include "frame_probe.h"
#include "frontend/art_textures.h"
#include "frontend/fight_view.h"
#include "frontend/sdl_renderer.h"
#include "game/battle/battle_view.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace frontend {
namespace {

// A battle whose answers a test sets through its public fields, even between two calls on the
// view, because the view keeps a reference to it. It also counts how often each costume is asked
// for.
class FakeBattle : public velkan::BattleView {
 public:
  const fight::FightSim* sim() const override { return shown; }
  std::optional<fight::CameraView> camera() const override { return cameraView; }
  int costume(int player) const override {
    // Player 1 counts in slot 0 and any other number in slot 1. The counters are mutable because
    // the interface makes this method const.
    ++costumeAsks[player == 1 ? 0 : 1];
    return -1;
  }
  bool pauseScreenShown() const override { return false; }

  const fight::FightSim* shown = nullptr;
  std::optional<fight::CameraView> cameraView;
  mutable int costumeAsks[2] = {0, 0};
};

class FightViewSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    app = std::make_unique<engine::App>(options);
    auto offscreen = SdlRenderer::createOffscreen();
    ASSERT_NE(offscreen, nullptr);
    // Ownership moves to the app two lines below, so this raw pointer is good only while the app
    // lives.
    renderer = offscreen.get();
    renderer->setKeepFrames(true);
    app->setRenderer(std::move(offscreen));
    app->renderer().setTextureProvider(&art);
    view = &app->createObject("FightView").addComponent<FightView>(battle);
    std::vector<std::string> problems;
    roster = fight::Roster::load(VELKAN_SOURCE_ASSETS, problems);
    ASSERT_NE(roster.fighter(1), nullptr);
    ASSERT_NE(roster.stage(1), nullptr);
    sim = std::make_unique<fight::FightSim>(*roster.fighter(1), *roster.fighter(2), *roster.stage(1));
    sim->reset(3);
  }

  testing::FrameProbe frame() {
    app->stepFrame();
    return testing::FrameProbe(renderer->captureFrame());
  }

  // Member order matters: art and battle come before app, so they are destroyed after the renderer
  // and the view that refer to them.
  test_support::TempDir dir;
  ArtTextures art;
  FakeBattle battle;
  std::unique_ptr<engine::App> app;
  SdlRenderer* renderer = nullptr;
  FightView* view = nullptr;
  fight::Roster roster;
  std::unique_ptr<fight::FightSim> sim;
};

// The null simulation must leave the whole 1280 by 720 picture empty, and the view must not ask
// for costumes either. The counters only go up, so a sum of zero means neither player was asked
// about.
TEST_F(FightViewSourceTest, WithoutASimulationNothingIsDrawn) {
  EXPECT_EQ(view->currentSim(), nullptr);
  testing::FrameProbe shot = frame();
  ASSERT_TRUE(shot.valid());
  EXPECT_EQ(shot.busy({0, 0, 1280, 720}), 0.0f);
  EXPECT_EQ(battle.costumeAsks[0] + battle.costumeAsks[1], 0);
}

TEST_F(FightViewSourceTest, DrawsTheHandedSimulationWithEachFightersCostume) {
  battle.shown = sim.get();
  EXPECT_EQ(view->currentSim(), sim.get());
  testing::FrameProbe shot = frame();
  ASSERT_TRUE(shot.valid());
  // A low bar on purpose-free detail: more than 8 colours shows that a scene was drawn, without
  // tying the test to particular art.
  EXPECT_GT(shot.distinctColours(), 8u);
  EXPECT_GT(battle.costumeAsks[0], 0);
  EXPECT_GT(battle.costumeAsks[1], 0);
}

// The first reading has no camera set and gives the view's own framing. The handed camera is then
// built to differ from it, by 150 in x and half as much zoom again, so matching values can only
// come from the battle. No frame runs in between, so currentView() must look at the battle when
// called.
TEST_F(FightViewSourceTest, TheHandedCameraWinsOverTheFramingOfTheFighters) {
  battle.shown = sim.get();
  const fight::CameraView framed = view->currentView();
  EXPECT_GT(framed.zoom, 0.0f);
  battle.cameraView = fight::CameraView{framed.centerX + 150.0f, 300.0f, framed.zoom * 1.5f};
  const fight::CameraView seen = view->currentView();
  EXPECT_FLOAT_EQ(seen.centerX, framed.centerX + 150.0f);
  EXPECT_FLOAT_EQ(seen.centerY, 300.0f);
  EXPECT_FLOAT_EQ(seen.zoom, framed.zoom * 1.5f);
}

}  // namespace
}  // namespace frontend
