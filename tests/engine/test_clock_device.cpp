// The three clocks: game time (scaled), real time and the device clock,
// which headless is the launch time plus the real time elapsed.

#include <gtest/gtest.h>

#include "engine/clocks.h"
#include "engine/date_time.h"
#include "engine/time.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

using engine::DateTime;

class Clocks : public EngineTest {};

// 14401 frames of half a second are 7200.5 s. The clock reads two hours later because format drops
// the half second, so the exact count is checked as well.
TEST_F(Clocks, HeadlessDeviceClockAdvancesWithTheFrames) {
  const DateTime start = *DateTime::parse("2019-05-01 08:00:00");
  app->clocks().setDeviceNow(start);
  app->setHeadlessFrameSeconds(0.5);
  app->setTimeScale(0);  // the device clock follows real time, not game time
  app->runFrames(7200 * 2 + 1);
  EXPECT_EQ(engine::Time::localNow().format(), "2019-05-01 10:00:00");
  EXPECT_EQ(app->clocks().deviceMicros() - start.micros(), (7200LL * 2 + 1) * 500'000);
}

TEST_F(Clocks, HeadlessDeviceClockStartsAtTheWallTimeOfLaunch) {
  // Bracketed by two readings of the system clock: no timing luck involved.
  const std::int64_t before = DateTime::nowLocal().micros();
  // The new App takes its launch time between the two readings, so its device clock must lie
  // between them.
  makeApp(testOptions(dir.path()));
  const std::int64_t after = DateTime::nowLocal().micros();
  EXPECT_GE(app->clocks().deviceMicros(), before);
  EXPECT_LE(app->clocks().deviceMicros(), after);
  const std::int64_t launch = app->clocks().deviceMicros();
  app->runFrames(60);
  // A frame of default length adds 16'667 whole microseconds, with no rounding drift over the 60
  // frames.
  EXPECT_EQ(app->clocks().deviceMicros() - launch, 60 * 16'667);
}

// Frame settings and the two clock readings, in microseconds, expected after all the frames.
struct ClockCase {
  const char* name;
  double timeScale;
  double frameSeconds;
  int frames;
  std::int64_t gameMicros;
  std::int64_t realMicros;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ClockRates : public EngineTest, public ::testing::WithParamInterface<ClockCase> {};

// Real time is frames times frame length, and game time is that times the scale, with a negative
// scale taken as 0.
TEST_P(ClockRates, GameTimeIsScaledRealTimeIsNot) {
  const ClockCase& c = GetParam();
  app->setTimeScale(c.timeScale);
  app->setHeadlessFrameSeconds(c.frameSeconds);
  app->runFrames(c.frames);
  EXPECT_EQ(app->clocks().gameMicros(), c.gameMicros);
  EXPECT_EQ(app->clocks().realMicros(), c.realMicros);
  EXPECT_DOUBLE_EQ(engine::Time::time(), c.gameMicros / 1e6);
  EXPECT_DOUBLE_EQ(engine::Time::realtime(), c.realMicros / 1e6);
}

// Slow, for example: 10 frames of 0.02 s are 200'000 real microseconds, and a quarter of that,
// 50'000, is game time.
const ClockCase kClockCases[] = {
    {"Normal", 1.0, 0.01, 100, 1'000'000, 1'000'000},
    {"Paused", 0.0, 0.01, 100, 0, 1'000'000},
    {"Slow", 0.25, 0.02, 10, 50'000, 200'000},
    {"Fast", 3.0, 0.01, 10, 300'000, 100'000},
    {"NegativeScaleCountsAsZero", -1.0, 0.01, 10, 0, 100'000},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClockRates, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Set values are starting points, not frozen ones: the one-second frame moves each clock on by a
// second, and the device clock crosses from leap day into March.
TEST_F(Clocks, TestsCanSetEveryClock) {
  app->clocks().setGameMicros(5'000'000);
  app->clocks().setRealMicros(9'000'000);
  app->clocks().setDeviceNow(*DateTime::parse("2020-02-29 23:59:59"));
  app->setHeadlessFrameSeconds(1.0);
  app->stepFrame();
  EXPECT_DOUBLE_EQ(engine::Time::time(), 6.0);
  EXPECT_DOUBLE_EQ(engine::Time::realtime(), 10.0);
  EXPECT_EQ(engine::Time::localNow().format(), "2020-03-01 00:00:00");
}

TEST(ClocksAlone, WindowDeviceClockFollowsTheSystemClockUntilSet) {
  engine::Clocks clocks(/*followSystemClock=*/true);
  const std::int64_t before = DateTime::nowLocal().micros();
  const std::int64_t reading = clocks.deviceMicros();
  const std::int64_t after = DateTime::nowLocal().micros();
  EXPECT_GE(reading, before);
  EXPECT_LE(reading, after);
  clocks.advance(3'000'000, 3'000'000);  // real time alone does not move it
  const std::int64_t advanced = clocks.deviceMicros();
  const std::int64_t later = DateTime::nowLocal().micros();
  // Had advance added its three seconds, the reading would be ahead of the system clock taken just
  // after it.
  EXPECT_LE(advanced, later);

  // Setting the clock detaches it from the system clock. From then on advance moves it, here by
  // the first argument alone, as the second is 0.
  clocks.setDeviceMicros(1'000'000);
  clocks.advance(250'000, 0);
  EXPECT_EQ(clocks.deviceMicros(), 1'250'000);
}

}  // namespace
}  // namespace engine_test
