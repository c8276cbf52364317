// Headless screenshots of the real game: the menu scene and a fight drawn
// by the off-screen SDL renderer, checked loosely (size, not one flat
// colour, the parts that should show something do).

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app.h"
#include "engine/log_capture.h"
#include "engine/ui/ui_tap.h"
#include "fight/sim/fight_sim.h"
#include "frame_probe.h"
#include "game_fixture.h"
#include "frontend/fight_view.h"
#include "frontend/fighter_look.h"
#include "frontend/frontend.h"
#include "frontend/sdl_renderer.h"
#include "fight/ports/game_screen.h"
#include "engine/game_object.h"
#include "game/flow/screen_switcher.h"
#include "game/flow/velkan_main_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace frontend {
namespace {

using testing::FrameProbe;

using ScreenshotTest = testing::GameFixture;

TEST_F(ScreenshotTest, MenusShowTheirContent) {
  ASSERT_NE(front->renderer(), nullptr);
  struct Step {
    const char* tap;      // button that leads here ("" for the first screen)
    const char* screen;   // the screen expected
    engine::Rect region;  // a part of the canvas that must show something
  };
  const Step steps[] = {
      {"", "MainMenuScreen", {440, 40, 400, 120}},            // the title
      {"StoryButton", "LevelsScreen", {190, 110, 900, 440}},  // the level grid
      {"Level_101", "HeroSelectionScreen", {0, 80, 1280, 520}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.screen);
    if (*step.tap) {
      ASSERT_TRUE(engine::tapButton(*app, step.tap));
      ASSERT_TRUE(waitForScreen(step.screen));
    }
    FrameProbe frame = capture();
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(frame.width(), 1280);
    EXPECT_EQ(frame.height(), 720);
    EXPECT_GT(frame.distinctColours(), 40u);
    EXPECT_GT(frame.busy(step.region), 0.04f);
  }
}

TEST_F(ScreenshotTest, FightShowsStageFightersAndHudAndSavesAPng) {
  ASSERT_TRUE(enterFight("StoryButton")) << "no fight in progress";
  app->stepFrame();
  const fight::FightSim& sim = *fightView().currentSim();
  const fight::CameraView view = fightView().currentView();

  FrameProbe frame = capture();
  ASSERT_TRUE(frame.valid());
  EXPECT_EQ(frame.width(), 1280);
  EXPECT_EQ(frame.height(), 720);
  // Layered scenery is far from flat.
  EXPECT_GT(frame.distinctColours(), 300u);
  for (int player = 1; player <= 2; ++player) {
    SCOPED_TRACE(player);
    const fight::FighterState& f = sim.fighter(player);
    const engine::Vec2 feet = view.worldToCanvas(f.x.toFloat(), f.y.toFloat());
    const engine::Vec2 top = view.worldToCanvas(f.x.toFloat(), f.y.toFloat() + 200.0f);
    const engine::Rect body{feet.x - 70, top.y, 140, feet.y - top.y};
    // The figure wears its hero's skin colour somewhere on its body.
    const FighterLook look = FighterLook::of(sim.data(player));
    EXPECT_TRUE(frame.contains(body, look.skin, 40)) << "no skin near player " << player;
  }
  // Both life bars of the HUD are drawn at the top.
  EXPECT_GT(frame.busy({40, 20, 500, 50}), 0.3f);
  EXPECT_GT(frame.busy({740, 20, 500, 50}), 0.3f);

  ASSERT_TRUE(front->finish());
  SDL_Surface* png = IMG_Load((dir / "shot.png").string().c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 1280);
  EXPECT_EQ(png->h, 720);
  SDL_FreeSurface(png);
}

}  // namespace
}  // namespace frontend
