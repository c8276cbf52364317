// BattleTime, the one owner of the time scale: what it sets after each
// sequence of requests from the battle, the fighters and the training aids.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/time.h"
#include "game/battle/battle_time.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

// Feeds BattleTime sequences of requests and checks the one time scale they result in, both as
// BattleTime reports it and as the engine applies it. The fixture opens a fresh app for each test,
// and open() can be called again inside a test to start over. The folder is declared before the
// app so that it is destroyed after it.
class BattleTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void open() {
    app.reset();
    engine::AppOptions options;
    options.dataDir = dir.path();
    app = std::make_unique<engine::App>(options);
  }

  test_support::TempDir dir;
  std::unique_ptr<engine::App> app;
};

TEST_F(BattleTimeTest, SetsTheScaleThatTheRequestsAddUpTo) {
  using Step = std::function<void(BattleTime&)>;
  const Step speed2 = [](BattleTime& t) { t.setGameSpeed(2.0); };
  const Step slow = [](BattleTime& t) { t.startSlowMotion(0.25); };
  const Step fast = [](BattleTime& t) { t.endSlowMotion(); };
  const Step pause = [](BattleTime& t) { t.setPaused(true); };
  const Step resume = [](BattleTime& t) { t.setPaused(false); };
  const Step freeze = [](BattleTime& t) { t.setTrainingScale(0.0); };
  // A training scale replaces the others and is not multiplied in: during a slow motion of 0.25
  // the result is 0.5.
  const Step oneStep = [](BattleTime& t) { t.setTrainingScale(0.5); };
  // No value withdraws the training request, whereas 0.0 is a request to freeze.
  const Step thaw = [](BattleTime& t) { t.setTrainingScale(std::nullopt); };
  struct Case {
    std::string name;
    std::vector<Step> steps;
    double scale;
  };
  // Game speed and slow motion multiply, 2.0 * 0.25 = 0.5; a training scale overrides that
  // product, and a pause overrides everything.
  const std::vector<Case> cases = {
      {"game speed", {speed2}, 2.0},
      {"slow motion scales the game speed", {speed2, slow}, 0.5},
      {"slow motion ends", {speed2, slow, fast}, 2.0},
      {"a pause stops the fight", {speed2, slow, pause}, 0.0},
      {"resuming ends a slow motion", {speed2, slow, pause, resume}, 2.0},
      {"a freeze holds a slow motion", {slow, freeze}, 0.0},
      {"a single step runs at its own scale", {slow, freeze, oneStep}, 0.5},
      {"a pause wins over a single step", {freeze, oneStep, pause}, 0.0},
      {"thawing goes back to the slow motion still running", {slow, freeze, thaw}, 0.25},
      {"thawing after the slow motion ended runs at game speed", {speed2, slow, freeze, oneStep, fast, thaw}, 2.0},
      {"resuming while frozen stays frozen", {freeze, pause, resume}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new app for each case, so requests left by the last one do not count.
    open();
    BattleTime& time = BattleTime::getInstance();
    for (const Step& step : c.steps) step(time);
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), c.scale);
    EXPECT_DOUBLE_EQ(time.scale(), c.scale);
  }
}

TEST_F(BattleTimeTest, EachAppStartsAtNormalSpeed) {
  BattleTime::getInstance().startSlowMotion(0.25);
  BattleTime::getInstance().setPaused(true);
  open();
  // This request makes the scale be worked out again; a pause carried over from the old app would
  // give 0 here.
  BattleTime::getInstance().endSlowMotion();
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1.0);
}

}  // namespace
}  // namespace velkan
