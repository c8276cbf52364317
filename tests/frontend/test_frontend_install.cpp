// What installing the front-end puts into an App: headless text measured
// with the real font, the clips, the stored key table, the root that draws
// the fight and survives scene loads, both players' device input, and a
// full-screen ad that sees the key presses before the menus.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/null_renderer.h"
#include "engine/prefs.h"
#include "fight/main/fight_main.h"
#include "fight/session/player_controller.h"
#include "frontend/device_input_controller.h"
#include "frontend/fight_view.h"
#include "frontend/font_cache.h"
#include "frontend/frontend.h"
#include "game/battle/battle_time.h"
#include "game/config/control_bindings.h"
#include "game_fixture.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_network_service.h"
#include "sdk/ads/ad_request.h"
#include "sdk/ads/interstitial_ad.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace frontend {
namespace {

TEST(FrontendInstallTest, HeadlessWithoutScreenshotMeasuresWithTheRealFont) {
  test_support::TempDir dir;
  FrontendOptions fo;
  fo.window = false;
  Frontend front(fo);
  EXPECT_FALSE(front.windowOpen());
  engine::AppOptions options;
  options.dataDir = dir.path();
  options.assetsDir = VELKAN_SOURCE_ASSETS;
  const velkan::LiveBattleView battle;
  engine::App app(options);
  front.install(app, battle, velkan::BattleTime::getInstance());
  EXPECT_EQ(front.renderer(), nullptr);
  ASSERT_NE(dynamic_cast<engine::NullRenderer*>(&app.renderer()), nullptr);
  // Nobody sees or reads the frame: the App skips the drawing pass.
  EXPECT_TRUE(app.renderer().drawsNothing());
  FontCache fonts;
  // "WWW" and "iii" differ in the real font; the fixed default would not.
  EXPECT_EQ(app.renderer().measureText("WWW", 30).x, fonts.measure("WWW", 30).x);
  EXPECT_GT(app.renderer().measureText("WWW", 30).x, app.renderer().measureText("iii", 30).x * 1.5f);
  EXPECT_TRUE(app.audio().hasClip("music_home"));
  // The whole table is written out once, in the stored names.
  EXPECT_EQ(app.prefs().getString("keys.special"), "l,space");
  EXPECT_EQ(app.prefs().getString("keys2.left"), "f");
  EXPECT_EQ(app.prefs().getString("pad.special"), "lb,rb");
  EXPECT_EQ(app.prefs().getString("pad2.lp"), "x");
  EXPECT_TRUE(front.finish());  // no screenshot asked for
}

using FrontendInFightTest = testing::GameFixture;

// A fresh start to the main menu: one line marks the first frame showing it
// (start-up is timed from outside up to it), and the preferences the start
// sets (the whole key table among them) are written in one go.
TEST_F(FrontendInFightTest, AFreshStartMarksItsFirstMenuFrameAndWritesThePreferencesOnce) {
  const std::vector<std::string> marks = log.startingWith(engine::LogLevel::Info, "First main-menu frame: ");
  ASSERT_EQ(marks.size(), 1u);
  const std::uint64_t frame = std::stoull(marks[0].substr(std::string("First main-menu frame: ").size()));
  EXPECT_GT(frame, 0u);
  EXPECT_LT(frame, app->frameCount());
  EXPECT_EQ(app->prefs().fileWrites(), 1u);
  EXPECT_FALSE(app->renderer().drawsNothing());  // a screenshot is asked for: frames are drawn
  EXPECT_EQ(engine::Prefs(dir.path()).getString("keys.special"), "l,space");
  app->runFrames(120);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Info, "First main-menu frame: ").size(), 1u);
}


TEST_F(FrontendInFightTest, TheRootSurvivesIntoTheFightAndBothSeatsUseTheDevices) {
  ASSERT_TRUE(enterFight("StoryButton", 60));
  engine::GameObject* root = app->findByName(Frontend::kRootName);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->getComponent<FightView>(), nullptr);
  fight::PlayerController* seat = fight::FightMain::playerController(1);
  ASSERT_NE(seat, nullptr);
  EXPECT_NE(dynamic_cast<DeviceInputController*>(seat->humanController()), nullptr);
  // Player 2's human seat reads its own bindings (the CPU drives it here).
  fight::PlayerController* two = fight::FightMain::playerController(2);
  ASSERT_NE(two, nullptr);
  auto* second = dynamic_cast<DeviceInputController*>(two->humanController());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->player(), 2);
  EXPECT_TRUE(two->isCPU());
}

using FrontendAdKeysTest = testing::GameFixture;

TEST_F(FrontendAdKeysTest, AFullScreenAdTakesTheMenuKeysAndEscapeClosesItOnceAllowed) {
  ASSERT_TRUE(waitForScreen("MainMenuScreen"));
  sdk::AdNetwork& network = sdk::AdNetworkService::current();
  auto ad = network.createInterstitial("keys-test");
  ad->load(sdk::AdRequest::Builder().build());
  ASSERT_TRUE(app->runUntil([&] { return ad->isLoaded(); }, 600));
  ad->show();
  ASSERT_TRUE(app->runUntil([&] { return network.overlay().has_value(); }, 60));
  auto press = [this](engine::Key key) {
    app->input().keyDown(key);
    app->stepFrame();
    app->input().keyUp(key);
    app->runFrames(20);
  };
  // Enter would start the story from the main menu: under the ad it does not.
  press(engine::Key::Return);
  EXPECT_TRUE(network.overlay().has_value());
  EXPECT_EQ(screenName(), "MainMenuScreen");
  ASSERT_TRUE(app->runUntil(
      [&] {
        const auto up = network.overlay();
        return up && up->closeButton;
      },
      1200));
  press(engine::Key::Escape);
  EXPECT_FALSE(network.overlay().has_value());
  EXPECT_EQ(screenName(), "MainMenuScreen");
  // The ad gone, the keys are the menu's again.
  press(engine::Key::Return);
  EXPECT_TRUE(waitForScreen("LevelsScreen"));
}

}  // namespace
}  // namespace frontend
