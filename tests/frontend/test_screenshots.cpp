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
#include "fight/fight_sim.h"
#include "frame_probe.h"
#include "frontend/fight_view.h"
#include "frontend/fighter_look.h"
#include "frontend/frontend.h"
#include "frontend/sdl_renderer.h"
#include "fight/game_screen.h"
#include "engine/game_object.h"
#include "game/ui/screen_switcher.h"
#include "game/ui/velkan_main_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace frontend {
namespace {

using testing::FrameProbe;

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrontendOptions fo;
    fo.window = false;
    fo.screenshot = dir / "shot.png";
    front = std::make_unique<Frontend>(fo);
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    options.seed = 5;
    options.settings.set("server", "http://127.0.0.1:" + std::to_string(test_support::unusedLocalPort()));
    app = std::make_unique<engine::App>(options);
    front->install(*app);
    velkan::registerScenes(*app);
    app->loadScene("Velkan_Main");
    ASSERT_TRUE(waitForScreen("MainMenuScreen"));
  }

  void TearDown() override {
    app.reset();
    velkan::ScreenSwitcher::currentScreen.reset();
  }

  std::string screenName() const {
    fight::GameScreen* s = velkan::ScreenSwitcher::currentScreen.get();
    return s ? s->gameObject().name() : std::string();
  }

  // Runs until `name` is the live screen and its fade has settled.
  bool waitForScreen(const std::string& name) {
    if (!app->runUntil([&] { return screenName() == name; }, 900)) return false;
    app->runFrames(80);
    return true;
  }

  FrameProbe capture() { return FrameProbe(front->renderer()->captureFrame()); }

  test_support::TempDir dir;
  engine::LogCapture log;
  std::unique_ptr<Frontend> front;
  std::unique_ptr<engine::App> app;
};

TEST_F(ScreenshotTest, MenusShowTheirContent) {
  ASSERT_NE(front->renderer(), nullptr);
  struct Step {
    const char* tap;     // button that leads here ("" for the first screen)
    const char* screen;  // the screen expected
    engine::Rect region; // a part of the canvas that must show something
  };
  const Step steps[] = {
      {"", "MainMenuScreen", {440, 40, 400, 120}},           // the title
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
  ASSERT_TRUE(engine::tapButton(*app, "StoryButton"));
  ASSERT_TRUE(waitForScreen("LevelsScreen"));
  ASSERT_TRUE(engine::tapButton(*app, "Level_101"));
  ASSERT_TRUE(waitForScreen("HeroSelectionScreen"));
  // Fight on the hero selection, then again on the boosters before the fight.
  for (int i = 0; i < 20 && !FightView::currentSim(); ++i) {
    if (engine::isTappable(*app, "FightButton")) engine::tapButton(*app, "FightButton");
    app->runFrames(60);
  }
  ASSERT_TRUE(app->runUntil([] { return FightView::currentSim() && FightView::currentSim()->state().step > 240; }, 2400))
      << "no fight in progress";
  app->stepFrame();
  const fight::FightSim& sim = *FightView::currentSim();
  const fight::CameraView view = FightView::currentView();

  FrameProbe frame = capture();
  ASSERT_TRUE(frame.valid());
  EXPECT_EQ(frame.width(), 1280);
  EXPECT_EQ(frame.height(), 720);
  // Layered scenery is far from flat.
  EXPECT_GT(frame.distinctColours(), 300u);
  for (int player = 1; player <= 2; ++player) {
    SCOPED_TRACE(player);
    const fight::FighterState& f = sim.fighter(player);
    const engine::Vec2 feet = view.worldToCanvas(f.x, f.y);
    const engine::Vec2 top = view.worldToCanvas(f.x, f.y + 200.0f);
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
