/*
 * Checks how raw key and pointer events become answers that game code can poll. Key events go into
 * an Input, which keeps a down state and a press count for a key; a StepLatch reads that Input,
 * and its take() answers true when the key is down now or was pressed since that latch's previous
 * take. One table of event sequences drives both StepLatch and PressLatch, so the two have to
 * agree. A further test runs the latch inside an App's fixed steps, and the last one covers
 * pointer positions and the bounded event queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/key.h"
#include "engine/step_latch.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Input;
using engine::Key;

TEST(InputKeys, NamesRoundTripAndAcceptCommonSpellings) {
  for (int k = 1; k < engine::kKeyCount; ++k) {
    auto key = static_cast<Key>(k);
    SCOPED_TRACE(std::string(engine::keyName(key)));
    EXPECT_EQ(engine::keyFromName(engine::keyName(key)), key);
  }
  struct Case {
    const char* name;
    std::optional<Key> key;
  };
  // Lookup ignores case and takes short forms, but the whole name has to match: "leftt" gives no
  // key although it begins with "left".
  const Case cases[] = {
      {"A", Key::A},    {"Left", Key::Left}, {"ENTER", Key::Return},    {"esc", Key::Escape}, {"shift", Key::LeftShift},
      {"7", Key::Num7}, {"f12", Key::F12},   {"unknown", std::nullopt}, {"", std::nullopt},   {"leftt", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::keyFromName(c.name), c.key);
  }
  // The name works one way only: Key::Unknown prints as "unknown", yet the table above expects
  // that text to give nullopt.
  EXPECT_EQ(engine::keyName(Key::Unknown), "unknown");
}

TEST(InputKeys, DownStateAndPressCountIgnoreKeyRepeat) {
  Input input;
  input.keyDown(Key::J);
  input.keyDown(Key::J);  // auto-repeat
  EXPECT_TRUE(input.isKeyDown(Key::J));
  EXPECT_EQ(input.pressCount(Key::J), 1u);
  input.keyUp(Key::J);
  input.keyDown(Key::J);
  EXPECT_EQ(input.pressCount(Key::J), 2u);
  input.keyDown(Key::K);
  // J is still down from its second press and K from its first, so one call has to clear both.
  input.releaseAllKeys();
  EXPECT_FALSE(input.isKeyDown(Key::J));
  EXPECT_FALSE(input.isKeyDown(Key::K));
  input.keyDown(Key::Unknown);  // ignored, not a crash
  EXPECT_FALSE(input.isKeyDown(Key::Unknown));
}

// One step is what happens to a key between two takes; each row lists the
// key events before every take and what the takes answer.
struct LatchCase {
  const char* name;
  std::vector<std::string> eventsPerStep;  // 'd' down, 'u' up, per step
  // One answer per entry of eventsPerStep, in the same order. Whole vectors are compared, so both
  // lists of a row need the same length.
  std::vector<bool> held;
};

// "du" answers true although the key is up again at the take, because the press is remembered
// until then. In {"d", "ud", "u"} the last step holds only a release, so it answers false.
const LatchCase kLatchCases[] = {
    {"nothing", {"", ""}, {false, false}},
    {"a tap between two steps counts once", {"du", ""}, {true, false}},
    {"two taps within one step count as one", {"dudu", ""}, {true, false}},
    {"held over steps", {"d", "", "u", ""}, {true, true, false, false}},
    {"released and pressed again within a step", {"d", "ud", "u"}, {true, true, false}},
    {"released then tapped again", {"d", "u", "du"}, {true, false, true}},
};

TEST(InputLatch, StepLatchHoldsAKeyDownNowOrPressedSinceTheLastStep) {
  for (const LatchCase& c : kLatchCases) {
    SCOPED_TRACE(c.name);
    // Input and latch are made anew for each row, so that no held key or remembered press leaks
    // into the next one.
    Input input;
    engine::StepLatch latch(input);
    std::vector<bool> held;
    for (const std::string& events : c.eventsPerStep) {
      for (char e : events) e == 'd' ? input.keyDown(Key::Space) : input.keyUp(Key::Space);
      held.push_back(latch.take(Key::Space));
    }
    EXPECT_EQ(held, c.held);
  }
}

TEST(InputLatch, PressLatchFollowsTheSameRule) {
  for (const LatchCase& c : kLatchCases) {
    SCOPED_TRACE(c.name);
    // PressLatch is fed directly through press() and release(), without an Input behind it.
    engine::PressLatch latch;
    std::vector<bool> held;
    for (const std::string& events : c.eventsPerStep) {
      for (char e : events) e == 'd' ? latch.press() : latch.release();
      held.push_back(latch.take());
    }
    EXPECT_EQ(held, c.held);
  }
}

TEST(InputLatch, ReadersLatchIndependentlyAndResyncForgetsOldPresses) {
  Input input;
  engine::StepLatch player1(input);
  engine::StepLatch menu(input);
  input.keyDown(Key::A);
  input.keyUp(Key::A);
  EXPECT_TRUE(player1.take(Key::A));
  EXPECT_TRUE(menu.take(Key::A));  // not consumed by the other reader
  EXPECT_FALSE(player1.take(Key::A));

  input.keyDown(Key::A);
  input.keyUp(Key::A);
  engine::StepLatch late(input);  // made after the tap: never sees it
  EXPECT_FALSE(late.take(Key::A));
  // The second tap is still waiting for player1 here. Without resync() the next take would answer
  // true, as it did after the first tap.
  player1.resync();
  EXPECT_FALSE(player1.take(Key::A));
}

// Reads a key in every fixed step, as the fight's input reader does.
class StepReader : public engine::Component {
 public:
  std::vector<bool> held;

 protected:
  // The latch is empty until awake() has run, and fixedUpdate() dereferences it without a check,
  // so awake() has to come first.
  void awake() override { latch_.emplace(app().input()); }
  void fixedUpdate() override { held.push_back(latch_->take(Key::L)); }

 private:
  std::optional<engine::StepLatch> latch_;
};

TEST(InputLatch, ATapShorterThanAFixedStepReachesExactlyOneStep) {
  test_support::TempDir dir;
  engine::AppOptions options;
  options.dataDir = dir.path();
  options.headlessFrameSeconds = 1.0 / 240.0;  // four frames per fixed step
  engine::App app(options);
  StepReader& reader = app.createObject("Reader").addComponent<StepReader>();
  // Four frames bring the first step, which records false. The press falls in frame 5, where no
  // step is due; seven more frames make 12, so steps run at frames 8 and 12 and record true, then
  // false.
  app.runFrames(4);
  ASSERT_EQ(reader.held.size(), 1u);
  app.input().keyDown(Key::L);
  app.stepFrame();
  app.input().keyUp(Key::L);  // released before the next step runs
  app.runFrames(7);
  EXPECT_EQ(reader.held, (std::vector<bool>{false, true, false}));
}

TEST(InputPointers, TracksFingersAndQueuesEventsUpToALimit) {
  Input input;
  input.pointerDown(1, {10, 20});
  input.pointerDown(2, {30, 40});
  input.pointerMove(1, {15, 25});
  EXPECT_TRUE(input.isPointerDown(1));
  EXPECT_EQ(input.pointerPosition(1), (engine::Vec2{15, 25}));
  input.pointerUp(1, {16, 26});
  EXPECT_FALSE(input.isPointerDown(1));
  EXPECT_TRUE(input.isPointerDown(2));
  // The release carries its own position, which stays readable after the finger has lifted.
  EXPECT_EQ(input.pointerPosition(1), (engine::Vec2{16, 26}));

  std::vector<engine::PointerEvent> events = input.takePointerEvents();
  // Down, down, move, up: index 2 is therefore the move of pointer 1.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].phase, engine::PointerPhase::Move);
  EXPECT_EQ(events[2].id, 1);
  EXPECT_EQ(input.queuedPointerEvents(), 0u);

  for (int i = 0; i < 300; ++i) input.pointerMove(2, {static_cast<float>(i), 0});
  events = input.takePointerEvents();
  ASSERT_EQ(events.size(), Input::kMaxQueuedPointerEvents);
  EXPECT_EQ(events.back().position.x, 299.0f);  // the oldest were dropped
}

}  // namespace
