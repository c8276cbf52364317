// Training aids in a free-mode fight: the boxes toggle, a freeze stops the
// simulation without the battle's pause, and each step key press advances
// exactly one fixed step. In a story fight the keys do nothing.

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/input.h"
#include "fight/battle_view/battle_gui.h"
#include "fight/session/battle_hub.h"
#include "fight/sim/fight_sim.h"
#include "frontend/fight_view.h"
#include "frontend/training_aids.h"
#include "game_fixture.h"

namespace frontend {
namespace {

class TrainingAidsTest : public testing::GameFixture {
 protected:
  void press(engine::Key key) {
    app->input().keyDown(key);
    app->input().keyUp(key);
    app->stepFrame();
  }
  std::uint32_t step() const { return battle.sim()->state().step; }
  FightView* view() const { return &fightView(); }
  TrainingAids& aids() const { return *app->findByName(Frontend::kRootName)->getComponent<TrainingAids>(); }
};

TEST_F(TrainingAidsTest, FreezeHoldsTheFightAndEachStepPressAdvancesOneStep) {
  ASSERT_TRUE(enterFight("TrainingButton", 120));
  ASSERT_TRUE(aids().available());
  fight::BattleHub* hub = fight::BattleHub::instance();
  ASSERT_NE(hub, nullptr);

  press(TrainingAids::kBoxesKey);
  EXPECT_TRUE(view()->showBoxes());

  press(TrainingAids::kFreezeKey);
  const std::uint32_t frozenAt = step();
  app->runFrames(30);
  EXPECT_EQ(step(), frozenAt);
  // Not the battle's pause: no pause screen (and so no interstitial).
  ASSERT_NE(hub->battleGUI(), nullptr);
  EXPECT_FALSE(hub->battleGUI()->pauseScreenShown());

  for (std::uint32_t n = 1; n <= 3; ++n) {
    press(TrainingAids::kStepKey);
    app->runFrames(10);
    EXPECT_EQ(step(), frozenAt + n);
  }

  press(TrainingAids::kFreezeKey);  // thaw
  app->runFrames(30);
  EXPECT_GT(step(), frozenAt + 20);
  EXPECT_DOUBLE_EQ(app->timeScale(), 1.0);

  press(TrainingAids::kBoxesKey);
  EXPECT_FALSE(view()->showBoxes());
}

TEST_F(TrainingAidsTest, StoryFightsIgnoreTheKeys) {
  ASSERT_TRUE(enterFight("StoryButton", 120));
  EXPECT_FALSE(aids().available());
  press(TrainingAids::kFreezeKey);
  const std::uint32_t at = step();
  app->runFrames(20);
  EXPECT_GT(step(), at);
  press(TrainingAids::kBoxesKey);
  EXPECT_FALSE(view()->showBoxes());
}

}  // namespace
}  // namespace frontend
