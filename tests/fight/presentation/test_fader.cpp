// The screen fade: opacity over time, completions run exactly once (also
// when fades overlap), and the fader on the frame clock keeps going while
// paused and across a scene load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "fight/presentation/fade_state.h"
#include "fight/presentation/screen_fader.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

using fight::FadeState;

// The red part is not zero, so the overlay colour tells this fade from a black one.
const engine::Color kRed{200, 0, 0, 255};

// One sample of a fade that lasts 1 s; delay and at are in seconds.
struct OpacityCase {
  bool fadeIn;
  double delay;
  double at;  // seconds after the start
  float expected;
};

// During the delay a fade holds its starting opacity, and after the end it holds its final one. A
// fade-out with a delay of 0.5 sampled at 1.0 has run (1.0 - 0.5) / 1.0, so its opacity is 0.5; a
// fade-in gives one minus that share.
TEST(FadeStateTest, OpacityFollowsDirectionDelayAndDuration) {
  const OpacityCase cases[] = {
      {false, 0.0, 0.0, 0.0f}, {false, 0.0, 0.5, 0.5f},  {false, 0.0, 1.0, 1.0f}, {false, 0.0, 3.0, 1.0f},
      {true, 0.0, 0.0, 1.0f},  {true, 0.0, 0.25, 0.75f}, {true, 0.0, 1.0, 0.0f},  {false, 0.5, 0.4, 0.0f},
      {false, 0.5, 1.0, 0.5f}, {true, 0.5, 0.4, 1.0f},   {true, 0.5, 1.5, 0.0f},
  };
  for (const OpacityCase& c : cases) {
    FadeState fade;
    fade.fade(kRed, c.fadeIn, 1.0, c.delay, nullptr);
    fade.advance(c.at);
    EXPECT_NEAR(fade.opacity(), c.expected, 1e-4) << "fadeIn " << c.fadeIn << " delay " << c.delay << " at " << c.at;
    // The colour is kept even where the opacity is 0.
    EXPECT_EQ(fade.overlay().r, kRed.r);
  }
}

TEST(FadeStateTest, CompletionRunsOnceAfterDelayPlusDuration) {
  FadeState fade;
  int runs = 0;
  fade.fade(kRed, false, 1.0, 0.5, [&runs] { ++runs; });
  // Just short of the 1.5 s that delay and duration add up to. The next 0.01 reaches the end
  // exactly, which already counts as complete.
  fade.advance(1.49);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(fade.busy());
  fade.advance(0.01);
  EXPECT_EQ(runs, 1);
  fade.advance(5.0);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(fade.busy());
}

// The picture is at its final opacity straight away, but the completion waits for an advance, even
// one of zero seconds. A caller is thus never called back from inside fade().
TEST(FadeStateTest, ZeroDurationCompletesAtTheNextAdvance) {
  FadeState fade;
  int runs = 0;
  fade.fade(kRed, false, 0.0, 0.0, [&runs] { ++runs; });
  EXPECT_EQ(runs, 0);
  EXPECT_FLOAT_EQ(fade.opacity(), 1.0f);
  fade.advance(0.0);
  EXPECT_EQ(runs, 1);
}

// The newest fade owns colour and opacity, while the older one keeps its own clock just for its
// completion. The first ends at 1.0 s, the second at 0.5 + 2.0 = 2.5 s, so they finish in the
// order they were started.
TEST(FadeStateTest, AnOverlappingFadeTakesThePictureButBothCompletionsRun) {
  FadeState fade;
  std::vector<std::string> order;
  fade.fade(kRed, false, 1.0, 0.0, [&order] { order.push_back("first"); });
  fade.advance(0.5);
  fade.fade(engine::colors::kBlack, true, 2.0, 0.0, [&order] { order.push_back("second"); });
  EXPECT_NEAR(fade.opacity(), 1.0f, 1e-4);  // the new fade-in starts opaque
  EXPECT_EQ(fade.overlay().r, 0);
  fade.advance(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  fade.advance(1.5);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

// The completion calls fade() while advance() is still running, so the pending fades must stand
// being added to at that point. The new fade starts from zero elapsed time, opaque, and needs its
// own 0.5 s.
TEST(FadeStateTest, ACompletionMayStartTheNextFade) {
  FadeState fade;
  int inner = 0;
  fade.fade(kRed, false, 0.5, 0.0, [&fade, &inner] { fade.fade(kRed, true, 0.5, 0.0, [&inner] { ++inner; }); });
  fade.advance(0.5);
  EXPECT_NEAR(fade.opacity(), 1.0f, 1e-4);
  EXPECT_EQ(inner, 0);
  fade.advance(0.5);
  EXPECT_EQ(inner, 1);
  EXPECT_NEAR(fade.opacity(), 0.0f, 1e-4);
}

class ScreenFaderTest : public fight_test::ShellTest {};

TEST_F(ScreenFaderTest, CompletesInRealTimeEvenWhilePaused) {
  int runs = 0;
  engine::Time::setTimeScale(0.0);
  fight::ScreenFader::Fade(kRed, false, 0.5f, 0.0f, [&runs] { ++runs; });
  // Half a second is 30 frames: 29 stay short of it and two more pass it, although scaled time
  // stands still.
  app->runFrames(29);
  EXPECT_EQ(runs, 0);
  app->runFrames(2);
  EXPECT_EQ(runs, 1);
  app->runFrames(60);
  EXPECT_EQ(runs, 1);
}

TEST_F(ScreenFaderTest, SurvivesASceneLoadAndStaysOneInstance) {
  // The new scene also asks for a fader, so ensure() has to return the living one instead of
  // making a second.
  app->registerScene("Other", [](engine::App& a) { fight::ScreenFader::ensure(a); });
  int runs = 0;
  fight::ScreenFader::Fade(kRed, true, 1.0f, 0.0f, [&runs] { ++runs; });
  fight::ScreenFader* before = fight::ScreenFader::instance;
  app->loadScene("Other");
  // 70 frames pass the end of the one-second fade, so the completion given before the load must
  // still run after it.
  app->runFrames(70);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(fight::ScreenFader::instance, before);
  int faders = 0;
  // Counting the roots catches a duplicate that the instance pointer alone would not show.
  for (engine::GameObject* root : app->scene().roots()) {
    if (root->getComponent<fight::ScreenFader>()) ++faders;
  }
  EXPECT_EQ(faders, 1);
}

TEST_F(ScreenFaderTest, KeepsItsRootAboveRootsMadeAfterIt) {
  fight::ScreenFader& fader = fight::ScreenFader::ensure(*app);
  app->createObject("LaterScreen");
  // The later root is added behind the fader, and the frame gives the fader its chance to move
  // back to the end of the list.
  app->stepFrame();
  ASSERT_FALSE(app->scene().roots().empty());
  EXPECT_EQ(app->scene().roots().back(), &fader.gameObject());
}

TEST_F(ScreenFaderTest, DrawsTheOverlayOverTheWholeCanvasOnlyWhileVisible) {
  fight::ScreenFader& fader = fight::ScreenFader::ensure(*app);
  fader.start(kRed, false, 1.0, 0.0, nullptr);
  app->runFrames(30);
  // Halfway through the fade the alpha is near 128 of 255. The wide limits leave room for a few
  // frames of difference.
  EXPECT_GT(fader.state().overlay().a, 100);
  EXPECT_LT(fader.state().overlay().a, 160);
  fader.start(kRed, true, 0.1, 0.0, nullptr);
  // The fade-in of 0.1 s takes 6 frames, so after 10 the overlay is fully clear.
  app->runFrames(10);
  EXPECT_EQ(fader.state().overlay().a, 0);
}

}  // namespace
