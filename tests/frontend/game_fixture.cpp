/*
 * Runs the game on a new data directory with an off-screen front-end and steers it by running
 * frames until a condition holds or a frame budget is spent. SetUp() ends on the settled main
 * menu, which is where enterFight() has to start. Progress is read from two places: the static
 * current screen, by object name, and the simulation behind the battle view, which is null until a
 * fight exists. A tap or wait that fails comes back as false, so a test should assert on it.
 */
#include "game_fixture.h"

#include "engine/game_object.h"
#include "engine/ui/ui_tap.h"
#include "fight/sim/fight_sim.h"
#include "fight/ports/game_screen.h"
#include "frontend/fight_view.h"
#include "frontend/sdl_renderer.h"
#include "game/battle/battle_time.h"
#include "game/flow/screen_switcher.h"
#include "game/flow/velkan_main_scene.h"
#include "tests/support/test_http_server.h"
#include "velkan_build_paths.h"

namespace frontend::testing {

void GameFixture::SetUp() {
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
  // The front-end goes in before the first scene loads, so the main scene already starts with it
  // in place.
  front->install(*app, battle, velkan::BattleTime::getInstance());
  velkan::registerScenes(*app);
  app->loadScene("Velkan_Main");
  ASSERT_TRUE(waitForScreen("MainMenuScreen"));
}

void GameFixture::TearDown() {
  app.reset();
  // The current screen is static and would otherwise carry over from this test into the next one.
  velkan::ScreenSwitcher::currentScreen.reset();
}

std::string GameFixture::screenName() const {
  fight::GameScreen* s = velkan::ScreenSwitcher::currentScreen.get();
  return s ? s->gameObject().name() : std::string();
}

bool GameFixture::waitForScreen(const std::string& name) {
  // Gives up after 900 frames. The 80 settling frames below run even when the screen was already
  // showing.
  if (!app->runUntil([&] { return screenName() == name; }, 900)) return false;
  app->runFrames(80);
  return true;
}

bool GameFixture::enterFight(const std::string& menuButton, std::uint32_t steps) {
  if (!engine::tapButton(*app, menuButton)) return false;
  if (menuButton == "StoryButton") {
    if (!waitForScreen("LevelsScreen") || !engine::tapButton(*app, "Level_101")) return false;
  }
  // Fight on the hero selection, then again on the boosters of a story fight.
  for (int i = 0; i < 30 && !battle.sim(); ++i) {
    // A button that cannot be tapped yet is simply waited for: up to 30 rounds of 60 frames, 1800
    // in all, ending early once a simulation exists.
    if (engine::isTappable(*app, "FightButton")) engine::tapButton(*app, "FightButton");
    app->runFrames(60);
  }
  // The comparison is strict, so the default of 240 returns at step 241 or later. If no simulation
  // ever appeared, this wait runs out and gives false.
  return app->runUntil([this, steps] { return battle.sim() && battle.sim()->state().step > steps; }, 3000);
}

FrameProbe GameFixture::capture() { return FrameProbe(front->renderer()->captureFrame()); }

FightView& GameFixture::fightView() const { return *app->findByName(Frontend::kRootName)->getComponent<FightView>(); }

}  // namespace frontend::testing
