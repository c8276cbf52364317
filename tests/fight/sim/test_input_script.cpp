// Scripted players: the text format (runs of steps, numpad directions
// relative to the facing, buttons, comments), starting again at the end,
// and a clear error naming the file and line for every malformed line.
#include <gtest/gtest.h>

#include "fight/sim/input_script.h"

namespace {

using fight::InputCommand;
using fight::InputScript;

constexpr std::uint8_t LP = fight::buttonBit(fight::Button::LightPunch);
constexpr std::uint8_t HK = fight::buttonBit(fight::Button::HeavyKick);
constexpr std::uint8_t SP = fight::buttonBit(fight::Button::Special);

// The text holds a comment line, an empty line and a trailing comment, none of which may count as
// a step. Its runs of 2, 1 and 1 give four steps, so the fifth call is back on the first line.
TEST(InputScriptTest, RunsOfStepsFollowTheFacingAndStartAgainAtTheEnd) {
  std::vector<std::string> problems;
  auto script = InputScript::parse("# walk in, then a crouching kick\n2 6 -\n\n1 3 hk   # down-forward\n1 7 lp+sp\n",
                                   "walk.txt", problems);
  // The message is built only when the assertion fails, so front() is not reached on an empty list
  // after a good parse.
  ASSERT_TRUE(script) << problems.front();
  struct Step {
    int facing;
    InputCommand expected;
  } const steps[] = {
      {1, fight::makeCommand(1, 0)},      {-1, fight::makeCommand(-1, 0)},          // 6 is toward the opponent
      {1, fight::makeCommand(1, -1, HK)}, {-1, fight::makeCommand(1, 1, LP | SP)},  // 7 is up-back
      {1, fight::makeCommand(1, 0)},                                                // from the first line again
  };
  // The facing is given anew on each call, so it can change inside one run. It mirrors x only:
  // digit 7 is back and up, which for facing -1 becomes x = 1, y = 1.
  for (const Step& s : steps) EXPECT_EQ(script->next(s.facing), s.expected);
  script->rewind();
  EXPECT_EQ(script->next(-1), fight::makeCommand(-1, 0));
}

TEST(InputScriptTest, AMalformedLineIsAnErrorNamingTheFileAndLine) {
  struct Case {
    const char* text;
    const char* problem;
  } const cases[] = {
      {"3 5 lp\n2 x -\n", "moves.txt:2: DIRECTION \"x\" is not a numpad digit 1 to 9"},
      {"0 5 -\n", "moves.txt:1: COUNT \"0\" is not a whole number from 1 to 1000000"},
      {"-2 5 -\n", "moves.txt:1: COUNT \"-2\" is not a whole number from 1 to 1000000"},
      {"# fine\n4 6 lp+kick\n",
       "moves.txt:2: BUTTONS \"lp+kick\": unknown button \"kick\" (expected - or lp, hp, lk, hk, sp joined by +)"},
      {"4 6\n", "moves.txt:1: expected COUNT DIRECTION BUTTONS, found 2 fields"},
      {"4 6 - extra\n", "moves.txt:1: expected COUNT DIRECTION BUTTONS, found 4 fields"},
      {"4 0 -\n", "moves.txt:1: DIRECTION \"0\" is not a numpad digit 1 to 9"},
      {"# only a comment\n\n", "moves.txt: the script has no line of steps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> problems;
    EXPECT_FALSE(InputScript::parse(c.text, "moves.txt", problems));
    // Stops here on any other count, since the next line reads the first element.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], c.problem);
  }
}

// An unreadable file is reported the same way as a bad line: no script is returned and one problem
// starts with the path as it was passed in.
TEST(InputScriptTest, AFileThatCannotBeReadIsNamed) {
  std::vector<std::string> problems;
  EXPECT_FALSE(InputScript::load("/nonexistent/moves.txt", problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "/nonexistent/moves.txt: cannot be read");
}

}  // namespace
