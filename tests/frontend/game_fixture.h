#pragma once
// GameFixture: the real game headless over a fresh data directory with the
// front-end installed off screen (frames are drawn when captured), driven
// like a player: taps on named buttons, frames running. enterFight() goes
// from the main menu into a fight by the given menu button.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/log_capture.h"
#include "frame_probe.h"
#include "frontend/fight_view.h"
#include "frontend/frontend.h"
#include "game/battle/live_battle_view.h"
#include "tests/support/temp_dir.h"

namespace frontend::testing {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string screenName() const;
  // Runs until `name` is the live screen and its fade has settled.
  bool waitForScreen(const std::string& name);
  // From the main menu through `menuButton` ("StoryButton": the first
  // level; "TrainingButton": free mode) into a fight `steps` steps old.
  bool enterFight(const std::string& menuButton, std::uint32_t steps = 240);
  FrameProbe capture();
  // The front-end's fight view.
  FightView& fightView() const;

  test_support::TempDir dir;
  engine::LogCapture log;
  velkan::LiveBattleView battle;
  std::unique_ptr<Frontend> front;
  std::unique_ptr<engine::App> app;
};

}  // namespace frontend::testing
