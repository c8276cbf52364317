// The training room's "How to play": each step is passed only by what it
// asks, checked from the fight's events; against the real simulation the
// dummy walks in and attacks as the step needs, so blocking high, then low,
// then throwing it and escaping its throw move the lesson on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fight/records/roster.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/frame_meter.h"
#include "game/battle/training_lesson.h"
#include "velkan_build_paths.h"

namespace {

using velkan::TrainingLesson;

// The lambda runs on the first call only, so the tests share one loaded roster. It lives until the
// program ends, which lets them keep references to its fighters.
const fight::Roster& lessonRoster() {
  static const fight::Roster r = [] {
    std::vector<std::string> problems;
    return fight::Roster::load(VELKAN_SOURCE_ASSETS, problems);
  }();
  return r;
}

// Sets just the kind and the player, enough to feed the lesson a scripted event without running a
// fight. In Hit and Block events the player is the attacker, in Throw the thrower, in ThrowTech
// the one who escapes.
fight::SimEvent event(fight::SimEventKind kind, std::uint8_t player) {
  fight::SimEvent e;
  e.kind = kind;
  e.player = player;
  return e;
}

TEST(TrainingLessonTest, EachStepIsPassedOnlyByWhatItAsks) {
  // Left at its defaults, which the lesson takes as a standing attack: the table below passes the
  // high step with it and the low step only with `low`.
  fight::Move high;
  fight::Move low;
  low.hit = fight::HitLevel::Low;
  fight::Move special;
  special.input.special = true;
  fight::Move jab;
  TrainingLesson lesson;
  struct Beat {
    const char* what;
    fight::SimEvent event;
    const fight::Move* move;
    int combo;
    TrainingLesson::Step after;
  };
  using K = fight::SimEventKind;
  // The order of the rows matters, because one lesson runs through them all and each row starts at
  // the step the row above left. Near misses come before the event that passes: a combo of 1 by
  // player 1 and a combo of 3 by player 2 both stay on kCombo, then a combo of 2 by player 1 ends
  // the lesson at kSteps.
  const Beat beats[] = {
      {"player 1's own attack blocked", event(K::Block, 1), &high, 0, TrainingLesson::kBlockHigh},
      {"a low attack blocked is not the high step", event(K::Block, 2), &low, 0, TrainingLesson::kBlockHigh},
      {"the dummy's standing attack blocked", event(K::Block, 2), &high, 0, TrainingLesson::kBlockLow},
      {"a standing attack blocked is not the low step", event(K::Block, 2), &high, 0, TrainingLesson::kBlockLow},
      {"the dummy's low attack blocked", event(K::Block, 2), &low, 0, TrainingLesson::kThrow},
      {"the dummy's throw", event(K::Throw, 2), nullptr, 0, TrainingLesson::kThrow},
      {"player 1's throw", event(K::Throw, 1), nullptr, 0, TrainingLesson::kTech},
      {"the dummy escaping", event(K::ThrowTech, 2), nullptr, 0, TrainingLesson::kTech},
      {"player 1 escaping", event(K::ThrowTech, 1), nullptr, 0, TrainingLesson::kSpecial},
      {"a plain move", event(K::MoveStarted, 1), &jab, 0, TrainingLesson::kSpecial},
      {"a special", event(K::MoveStarted, 1), &special, 0, TrainingLesson::kCombo},
      {"a single hit", event(K::Hit, 1), &jab, 1, TrainingLesson::kCombo},
      {"the dummy's combo", event(K::Hit, 2), &jab, 3, TrainingLesson::kCombo},
      {"a second hit in a row", event(K::Hit, 1), &jab, 2, TrainingLesson::kSteps},
  };
  for (const Beat& b : beats) {
    SCOPED_TRACE(b.what);
    lesson.observe(b.event, b.move, b.combo);
    EXPECT_EQ(lesson.step(), b.after);
  }
  EXPECT_TRUE(lesson.finished());
}

// Player 1 does what each step asks, as a player would, against the dummy
// the lesson drives, in the real simulation.
TEST(TrainingLessonTest, AgainstTheRealFightTheDummyGivesEachStepItsChance) {
  const fight::FighterData& kaito = *lessonRoster().fighter(1);
  fight::FightSim sim(kaito, kaito, *lessonRoster().stage(1));
  sim.reset(7);
  TrainingLesson lesson;
  // Starts with the first step and grows only when the step changes, so it holds the path through
  // the lesson without repeats.
  std::vector<TrainingLesson::Step> reached{lesson.step()};
  const std::uint8_t throwButtons =
      fight::buttonBit(fight::Button::LightPunch) | fight::buttonBit(fight::Button::LightKick);
  // The limit ends the loop if the lesson gets stuck, and the comparison below then shows the last
  // step reached. The `<` relies on the steps being declared in lesson order.
  for (int i = 0; i < 3000 && lesson.step() < TrainingLesson::kSpecial; ++i) {
    const fight::FighterState& me = sim.fighter(1);
    // Away from the opponent: facing 1 gives -1. It is worked out anew each step, since the facing
    // belongs to the current state.
    const int back = -me.facing;
    const float gap = abs(sim.fighter(2).x - me.x).toFloat();
    fight::InputCommand mine;
    switch (lesson.step()) {
      case TrainingLesson::kBlockHigh:
        mine = fight::makeCommand(back, 0);
        break;
      case TrainingLesson::kBlockLow:
        mine = fight::makeCommand(back, -1);
        break;
      case TrainingLesson::kThrow:
        // Walks in until the gap is 60 or less, then presses both buttons on even steps and lets
        // go on odd ones, so the throw is pressed afresh every second step.
        mine = gap > 60.0f ? fight::makeCommand(me.facing, 0)
                           : fight::makeCommand(0, 0, i % 2 == 0 ? throwButtons : std::uint8_t{0});
        break;
      default:  // the tech: both buttons, again and again
        mine = fight::makeCommand(0, 0, i % 2 == 0 ? throwButtons : std::uint8_t{0});
        break;
    }
    // Both commands are chosen from the same state before the fight moves on; the lesson observes
    // afterwards, so it sees what this step produced.
    sim.step(mine, lesson.dummyCommand(sim));
    lesson.observe(sim);
    if (lesson.step() != reached.back()) reached.push_back(lesson.step());
  }
  const std::vector<TrainingLesson::Step> expected = {TrainingLesson::kBlockHigh, TrainingLesson::kBlockLow,
                                                      TrainingLesson::kThrow, TrainingLesson::kTech,
                                                      TrainingLesson::kSpecial};
  EXPECT_EQ(reached, expected);
}

TEST(TrainingLessonTest, TheDummyStandsStillWhileThePlayerThrowsOrDoesASpecial) {
  const fight::FighterData& kaito = *lessonRoster().fighter(1);
  fight::FightSim sim(kaito, kaito, *lessonRoster().stage(1));
  sim.reset(1);
  TrainingLesson lesson;
  lesson.observe(event(fight::SimEventKind::Block, 2), nullptr, 0);
  EXPECT_EQ(lesson.step(), TrainingLesson::kBlockHigh) << "a projectile's block names no move";
  fight::Move high;
  fight::Move low;
  low.hit = fight::HitLevel::Low;
  lesson.observe(event(fight::SimEventKind::Block, 2), &high, 0);
  lesson.observe(event(fight::SimEventKind::Block, 2), &low, 0);
  ASSERT_EQ(lesson.step(), TrainingLesson::kThrow);
  // The fight is not stepped here, so only the lesson's own count of calls could make the dummy
  // act.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(lesson.dummyCommand(sim), fight::InputCommand{});
  EXPECT_NE(lesson.instruction(&kaito).find("Light Punch + Light Kick"), std::string::npos);
}

}  // namespace
