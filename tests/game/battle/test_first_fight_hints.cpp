// The first fight's hints: each goes when the fight reports that player 1
// did it, never for what player 2 does, and they are written for the input
// in use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/first_fight_hints.h"

namespace {

using velkan::FirstFightLesson;

// Sets the input alone and leaves the other fields at their defaults, so the three test moves
// differ only in buttons, motion and the special and super flags.
fight::Move moveWith(fight::MoveInput input) {
  fight::Move m;
  m.input = input;
  return m;
}

// One report to the lesson, held as data. The kind picks the handler the loop below calls, and
// only the field that handler takes is read. For Blocked, the player is the attacker whose blow
// was blocked, so a 2 there means that player 1 did the blocking.
struct Event {
  enum Kind { Input, Move, Blocked } kind;
  int player;
  fight::InputCommand command{};
  fight::Move move{};
};

// The done list is exact: a step left out of it must still be open after the events, so an empty
// list is a real check too.
struct LessonCase {
  const char* what;
  std::vector<Event> events;
  std::vector<FirstFightLesson::Step> done;
};

TEST(FirstFightLessonTest, EachHintGoesWhenPlayerOneDoesIt) {
  const fight::Move jab = moveWith({.buttons = fight::buttonBit(fight::Button::LightPunch)});
  const fight::Move fireball =
      moveWith({.buttons = fight::buttonBit(fight::Button::LightPunch), .motion = fight::Motion::Qcf, .special = true});
  const fight::Move super = moveWith({.super = true});
  const LessonCase cases[] = {
      {"a walk", {{Event::Input, 1, fight::makeCommand(-1, 0)}}, {FirstFightLesson::kMove}},
      {"crouching is not moving", {{Event::Input, 1, fight::makeCommand(0, -1)}}, {}},
      {"a jab", {{Event::Move, 1, {}, jab}}, {FirstFightLesson::kAttack}},
      {"a special is not a plain attack", {{Event::Move, 1, {}, fireball}}, {FirstFightLesson::kSpecial}},
      {"a super counts as a special", {{Event::Move, 1, {}, super}}, {FirstFightLesson::kSpecial}},
      {"player 2's attack blocked", {{Event::Blocked, 2}}, {FirstFightLesson::kBlock}},
      {"player 1's attack blocked is no block of his",
       {{Event::Blocked, 1}},
       {}},
      {"player 2 moving and attacking",
       {{Event::Input, 2, fight::makeCommand(1, 0)}, {Event::Move, 2, {}, fireball}},
       {}},
  };
  for (const LessonCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new lesson for each case, because steps stay done once reported and would leak into the
    // next case.
    FirstFightLesson lesson;
    for (const Event& e : c.events) {
      if (e.kind == Event::Input) lesson.onInput(e.command, e.player);
      if (e.kind == Event::Move) lesson.onMove(e.move, e.player);
      if (e.kind == Event::Blocked) lesson.onBlocked(e.player);
    }
    // Both directions are checked. After the fireball, kSpecial must be done and kAttack must not,
    // which a check of the listed steps alone would miss.
    for (int s = 0; s < FirstFightLesson::kSteps; ++s) {
      const auto step = static_cast<FirstFightLesson::Step>(s);
      const bool expected = std::find(c.done.begin(), c.done.end(), step) != c.done.end();
      EXPECT_EQ(lesson.done(step), expected) << s;
    }
    // No case completes more than one step, so none may end the lesson.
    EXPECT_FALSE(lesson.finished());
  }
  // Steps add up within one lesson: walk, block and jab leave one hint of four, and the fireball
  // then clears the last. The null fighter shows that hints can be asked for without a hero's move
  // list.
  FirstFightLesson all;
  all.onInput(fight::makeCommand(1, 0), 1);
  all.onBlocked(2);
  all.onMove(jab, 1);
  EXPECT_EQ(all.hints(engine::InputDevice::Keyboard, velkan::ControlBindings::defaults(), nullptr).size(), 1u);
  all.onMove(fireball, 1);
  EXPECT_TRUE(all.finished());
  EXPECT_TRUE(all.hints(engine::InputDevice::Keyboard, velkan::ControlBindings::defaults(), nullptr).empty());
}

TEST(FirstFightLessonTest, HintsNameTheControlsOfTheInputInUse) {
  const velkan::ControlBindings keys = velkan::ControlBindings::defaults();
  // The hero's only move is a special, so the arrows and the button sought in the last hint are
  // those of this move.
  fight::FighterData hero;
  hero.moves.push_back(moveWith({.buttons = fight::buttonBit(fight::Button::HeavyKick),
                                 .motion = fight::Motion::Qcb,
                                 .special = true}));
  const FirstFightLesson lesson;
  const auto keyboard = lesson.hints(engine::InputDevice::Keyboard, keys, &hero);
  // Nothing has been reported yet, so all four hints remain. This must be an ASSERT, as the lines
  // below index up to 3.
  ASSERT_EQ(keyboard.size(), 4u);
  // The expected text comes from the bindings themselves, so other default keys would not break
  // the test.
  const std::string left = keys.describe(1, velkan::ControlDevice::Keyboard, velkan::ControlAction::Left);
  EXPECT_NE(keyboard[0].find(left), std::string::npos) << keyboard[0];
  EXPECT_NE(keyboard[1].find(left), std::string::npos) << keyboard[1];
  EXPECT_NE(keyboard[3].find("↓ ↙ ←"), std::string::npos) << keyboard[3];
  EXPECT_NE(keyboard[3].find(keys.describe(1, velkan::ControlDevice::Keyboard, velkan::ControlAction::HeavyKick)),
            std::string::npos)
      << keyboard[3];

  const auto pad = lesson.hints(engine::InputDevice::Gamepad, keys, &hero);
  EXPECT_NE(pad[2].find(keys.describe(1, velkan::ControlDevice::Pad, velkan::ControlAction::LightPunch)),
            std::string::npos)
      << pad[2];

  const auto touch = lesson.hints(engine::InputDevice::Pointer, keys, &hero);
  EXPECT_NE(touch[0].find("stick"), std::string::npos) << touch[0];
  EXPECT_NE(touch[3].find("HK"), std::string::npos) << touch[3];
  EXPECT_EQ(touch[2].find(left), std::string::npos) << "no keys for a touch player";
}

}  // namespace
