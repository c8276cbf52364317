// What installing the front-end puts into an App: headless text measured
// with the real font, the clips, the stored key table, the root that draws
// the fight and survives scene loads, and player 1's device input.

#include <gtest/gtest.h>

#include <memory>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/null_renderer.h"
#include "engine/prefs.h"
#include "fight/main/fight_main.h"
#include "fight/session/player_controller.h"
#include "frontend/device_input_controller.h"
#include "frontend/fight_view.h"
#include "frontend/font_cache.h"
#include "frontend/frontend.h"
#include "frontend/key_bindings.h"
#include "game/battle/battle_time.h"
#include "game_fixture.h"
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
  FontCache fonts;
  // "WWW" and "iii" differ in the real font; the fixed default would not.
  EXPECT_EQ(app.renderer().measureText("WWW", 30).x, fonts.measure("WWW", 30).x);
  EXPECT_GT(app.renderer().measureText("WWW", 30).x, app.renderer().measureText("iii", 30).x * 1.5f);
  EXPECT_TRUE(app.audio().hasClip("music_home"));
  EXPECT_EQ(app.prefs().getString(KeyBindings::prefsKey(Action::Special)), "l,space");
  EXPECT_TRUE(front.finish());  // no screenshot asked for
}

using FrontendInFightTest = testing::GameFixture;

TEST_F(FrontendInFightTest, TheRootSurvivesIntoTheFightAndPlayerOneUsesTheDevices) {
  ASSERT_TRUE(enterFight("StoryButton", 60));
  engine::GameObject* root = app->findByName(Frontend::kRootName);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->getComponent<FightView>(), nullptr);
  fight::PlayerController* seat = fight::FightMain::playerController(1);
  ASSERT_NE(seat, nullptr);
  EXPECT_NE(dynamic_cast<DeviceInputController*>(seat->humanController()), nullptr);
  // Player 2 keeps its own input.
  fight::PlayerController* two = fight::FightMain::playerController(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(dynamic_cast<DeviceInputController*>(two->humanController()), nullptr);
}

}  // namespace
}  // namespace frontend
