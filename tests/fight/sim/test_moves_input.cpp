// How input becomes moves: presses, the press buffer, motions and their
// priority, the special button and the super.
#include "tests/fight/test_sim_fixture.h"

#include <set>

#include "fight/sim/input_history.h"
#include "fight/sim/move_selector.h"

namespace fight_test {
namespace {

using fight::FighterMode;
using fight::InputHistory;
using fight::Motion;

// Input is tested at three depths. The plain InputHistory tests push commands into a history and
// ask it about presses and motions, the roster test asks MoveSelector which special a slot gives,
// and the fixture tests step a whole simulation and look at the move that results. play() resets
// the fight on each call, so its command lists do not affect each other; tests that need another
// position, a modified fighter or a look at a single step drive the simulation directly. Commands
// use screen directions, and the facing decides which of them is forward.
class MovesInputTest : public SimTest {
 protected:
  // Plays player 1's commands from idle, far from the opponent, and returns
  // the moves player 1 started, in order.
  std::vector<std::string> play(std::initializer_list<InputCommand> commands, int gauge = 0) {
    // The reset comes first, so that the position and the gauge are set on the fresh fight and
    // nothing buffered by an earlier play() call remains.
    sim_.reset(1);
    place(-300, 300);
    sim_.apply({fight::ControlKind::SetGauge, 1, false, false, gauge});
    std::vector<std::string> started;
    auto collect = [&](const std::vector<SimEvent>& events) {
      for (const SimEvent& e : events) {
        // The event carries an index into the fighter's moves; the id is kept so that failures
        // print a readable name.
        if (e.kind == SimEventKind::MoveStarted && e.player == 1) started.push_back(data_.moves[e.move].id);
      }
    };
    for (const InputCommand& c : commands) collect(step(c));
    // The neutral steps give a buffered press time to start its move. A second, unwanted start in
    // that time also lands in the list, so comparing with a one-element vector proves that nothing
    // else came out.
    collect(steps(40));
    return started;
  }
};

TEST(InputHistoryTest, PressIsADownEdgeRememberedForFourSteps) {
  InputHistory h;
  h.push(cmd(0, 0, LP));
  EXPECT_EQ(h.pressAge(fight::Button::LightPunch), 0);
  h.push(cmd(0, 0, LP));  // held, not pressed again
  h.push(cmd());
  h.push(cmd());
  // The down edge was four pushes back counting its own, so its age is 3, the oldest that is still
  // buffered. Holding the button on the second push did not restart the count.
  EXPECT_TRUE(h.buffered(fight::Button::LightPunch));
  h.push(cmd());
  EXPECT_EQ(h.pressAge(fight::Button::LightPunch), 4);
  EXPECT_FALSE(h.buffered(fight::Button::LightPunch));
  // The button was up in the previous push, so this is a new down edge and the age starts at 0
  // again.
  h.push(cmd(0, 0, LP));
  EXPECT_TRUE(h.buffered(fight::Button::LightPunch));
  // Consuming stops the press from starting another move, but recentPressAge() still reports it.
  // Code that pairs two buttons can therefore see a press that has already been used.
  h.consume(fight::Button::LightPunch);
  EXPECT_FALSE(h.buffered(fight::Button::LightPunch));
  EXPECT_EQ(h.recentPressAge(fight::Button::LightPunch), 0);
}

struct MotionCase {
  const char* name;
  std::vector<InputCommand> commands;  // oldest first
  int facing;
  Motion motion;
  bool matches;
};

TEST(InputHistoryTest, MotionsAreReadRelativeToFacingWithinTwelveSteps) {
  const InputCommand d = cmd(0, -1), df = cmd(1, -1), f = cmd(1, 0), db = cmd(-1, -1), b = cmd(-1, 0), n = cmd();
  // Facing 1 makes x = 1 forward and facing -1 makes x = -1 forward, so down, down-left, left is a
  // qcf for one and a qcb for the other. Both rows with 13 commands leave the first down 12 steps
  // behind the newest command, one step outside the window.
  const MotionCase cases[] = {
      {"qcf facing right", {d, df, f}, 1, Motion::Qcf, true},
      {"qcf facing left is mirrored", {d, db, b}, -1, Motion::Qcf, true},
      {"qcf towards the back is qcb", {d, db, b}, 1, Motion::Qcb, true},
      {"qcf out of order", {f, df, d}, 1, Motion::Qcf, false},
      {"qcf with neutral steps between", {d, n, df, n, n, f}, 1, Motion::Qcf, true},
      {"qcf spread over 13 steps", {d, n, n, n, n, n, df, n, n, n, n, n, f}, 1, Motion::Qcf, false},
      {"qcf finished 12 steps ago", {d, df, f, n, n, n, n, n, n, n, n, n, n}, 1, Motion::Qcf, false},
      {"dp", {f, d, df}, 1, Motion::Dp, true},
      {"dp needs forward first", {d, df}, 1, Motion::Dp, false},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputHistory h;
    for (const InputCommand& command : c.commands) h.push(command);
    EXPECT_EQ(h.matches(c.motion, c.facing), c.matches);
  }
}

TEST_F(MovesInputTest, PriorityIsSuperThenTheNewestMotionThenNormals) {
  const InputCommand d = cmd(0, -1), df = cmd(1, -1), f = cmd(1, 0), db = cmd(-1, -1), b = cmd(-1, 0);
  EXPECT_EQ(play({cmd(0, 0, LP)}), std::vector<std::string>{"jab"});
  EXPECT_EQ(play({d, df, cmd(1, 0, LP)}), std::vector<std::string>{"fireball"});
  EXPECT_EQ(play({d, db, cmd(-1, 0, LK)}), std::vector<std::string>{"rush"});
  // A dp is a dp; forward followed by a quarter-circle ending in the press
  // reads as both, and the quarter-circle, which ended last, wins.
  EXPECT_EQ(play({f, d, cmd(1, -1, LP)}), std::vector<std::string>{"dp"});
  // Forward, down, down-forward are the first three commands and down, down-forward, forward the
  // last three, so both motions are complete at the press.
  EXPECT_EQ(play({f, d, df, cmd(1, 0, LP)}), std::vector<std::string>{"fireball"});
  EXPECT_EQ(play({f, cmd(), d, df, f, cmd(1, 0, LP)}), std::vector<std::string>{"fireball"});
  // Without a full gauge both punches are a normal.
  EXPECT_EQ(play({d, df, cmd(1, 0, LP | HP)}, 99), std::vector<std::string>{"fireball"});
  // The commands are the same as at gauge 99, where the quarter-circle gives the fireball. One
  // more point of gauge puts the super ahead of the motion.
  EXPECT_EQ(play({d, df, cmd(1, 0, LP | HP)}, 100), std::vector<std::string>{"super"});
  (void)b;
}

TEST_F(MovesInputTest, SpecialButtonWithADirectionReachesEverySpecial) {
  // The dummy's specials in order: fireball, rush, dp.
  EXPECT_EQ(play({cmd(0, 0, SP)}), std::vector<std::string>{"fireball"});
  EXPECT_EQ(play({cmd(-1, 0, SP)}), std::vector<std::string>{"rush"});
  EXPECT_EQ(play({cmd(1, 0, SP)}), std::vector<std::string>{"dp"});
  EXPECT_EQ(play({cmd(0, -1, SP)}), std::vector<std::string>{"fireball"});  // no fourth: the first
  // "Back" follows the facing: facing left, back is to the right.
  sim_.reset(1);
  place(300, -300);
  // play() would place player 1 on the left again, so this case steps the simulation itself. The
  // move has to start on the very step of the press.
  auto events = step(cmd(1, 0, SP));
  ASSERT_EQ(count(events, SimEventKind::MoveStarted, 1), 1);
  EXPECT_EQ(f1().move, moveIndex("rush"));
}

// Every shipped hero reaches each of its specials with the special button and
// a direction, on the ground or in the air.
TEST(SpecialButtonTest, EveryShippedSpecialIsReachable) {
  for (const fight::FighterData& hero : shippedRoster().fighters()) {
    SCOPED_TRACE(hero.name);
    // Slots may repeat a special, as the dummy's down direction does with its first, so the picks
    // are gathered in a set. Comparing it with the hero's list fails both for a special that no
    // slot reaches and for a pick that is not in the list.
    std::set<int> reached;
    for (fight::MoveStance stance : {fight::MoveStance::Stand, fight::MoveStance::Air}) {
      for (std::size_t slot = 0; slot < 4; ++slot) {
        const int pick = fight::MoveSelector::specialForButton(hero, stance, slot);
        // A negative pick means that this stance has no special for the slot.
        if (pick >= 0) reached.insert(pick);
      }
    }
    EXPECT_EQ(reached, std::set<int>(hero.specials.begin(), hero.specials.end()));
    EXPECT_LE(hero.specials.size(), 5u);  // four on the ground at most, and the air's
  }
}

TEST_F(MovesInputTest, LightPunchAndLightKickTogetherThrowForwardOrBack) {
  // The throws are added to the dummy's JSON, so this test loads its own fighter and builds its
  // own simulation instead of using sim_.
  nlohmann::json doc = dummyFighterJson();
  doc["moves"].push_back({{"id", "throw"},
                          {"input", {{"throw", "forward"}}},
                          {"startup", 3},
                          {"active", 2},
                          {"recovery", 20},
                          {"damage", 100},
                          {"grab", {{"range", 80}}}});
  doc["moves"].push_back({{"id", "back_throw"},
                          {"input", {{"throw", "back"}}},
                          {"startup", 3},
                          {"active", 2},
                          {"recovery", 20},
                          {"damage", 100},
                          {"grab", {{"range", 80}, {"back", true}}}});
  const fight::FighterData thrower = loadFighter(doc);
  // In the last row the punch is 3 steps old when the kick goes down. That is still inside the
  // four-step press buffer, yet the jab stays, so the window for pairing the two buttons is
  // shorter than the buffer.
  struct Case {
    const char* name;
    std::vector<InputCommand> commands;
    const char* expected;
  } const cases[] = {
      {"together", {cmd(0, 0, LP | LK)}, "throw"},
      {"with forward", {cmd(1, 0, LP | LK)}, "throw"},
      {"with back", {cmd(-1, 0, LP | LK)}, "back_throw"},
      {"kick a step after the punch", {cmd(0, 0, LP), cmd(0, 0, LP | LK)}, "throw"},
      {"three steps apart", {cmd(0, 0, LP), cmd(0, 0, LP), cmd(0, 0, LP), cmd(0, 0, LP | LK)}, "jab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fight::FightSim sim(thrower, thrower, stage_);
    sim.reset(1);
    for (const InputCommand& command : c.commands) sim.step(command, cmd());
    // The move is read after the last command, so a jab that the throw replaced does not count. A
    // negative index means no move and must be ruled out before the cast to an unsigned type.
    ASSERT_GE(sim.fighter(1).move, 0);
    EXPECT_EQ(thrower.moves[static_cast<std::size_t>(sim.fighter(1).move)].id, c.expected);
  }
}

TEST_F(MovesInputTest, BothPunchesWithinTwoStepsWithFullGaugeStartTheSuper) {
  struct Case {
    int gap;
    int gauge;
    const char* expected;
  } const cases[] = {{0, 100, "super"}, {1, 100, "super"},   {2, 100, "super"},
                     {3, 100, "jab"},   {0, 60, "launcher"}, {1, 60, "jab"}};  // together, the heavier wins
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << " gauge " << c.gauge);
    std::vector<InputCommand> commands{cmd(0, 0, LP)};
    // The light punch stays held until the heavy one joins it. Gap 2 gives LP, LP, LP|HP, which
    // puts the two down edges two steps apart; gap 0 replaces the only command with both punches.
    for (int i = 1; i < c.gap; ++i) commands.push_back(cmd(0, 0, LP));
    if (c.gap > 0)
      commands.push_back(cmd(0, 0, LP | HP));
    else
      commands[0] = cmd(0, 0, LP | HP);
    sim_.reset(1);
    place(-300, 300);
    sim_.apply({fight::ControlKind::SetGauge, 1, false, false, c.gauge});
    for (const InputCommand& command : commands) step(command);
    EXPECT_EQ(data_.moves[f1().move].id, c.expected);
    if (std::string(c.expected) == "super") {
      // The super costs the whole gauge: 100 before, 0 after.
      EXPECT_EQ(f1().gauge, 0);
    }
  }
}

TEST_F(MovesInputTest, BufferedQuarterCircleComesOutOnTheFirstFreeStep) {
  // The fireball typed during the jab's recovery (the jab whiffs, so no
  // cancel); the jab ends at step 10. A press 0..3 steps before that is
  // still buffered, 4 steps before is lost.
  for (int early = 0; early <= 5; ++early) {
    SCOPED_TRACE(testing::Message() << "pressed " << early << " steps early");
    sim_.reset(1);
    place(-300, 300);
    // With early = 3 the motion takes steps 5, 6 and 7, and the press is 3 steps old at step 10,
    // so the fireball starts there. With early = 4 the press falls on step 6, is 4 steps old by
    // then and is lost.
    const int pressAt = 10 - early;
    int startedAt = -1;
    for (int s = 0; s < 30; ++s) {
      InputCommand c;
      if (s == 0)
        c = cmd(0, 0, LP);
      else if (s == pressAt - 2)
        c = cmd(0, -1);
      else if (s == pressAt - 1)
        c = cmd(1, -1);
      else if (s == pressAt)
        c = cmd(1, 0, HP);
      for (const SimEvent& e : step(c)) {
        if (e.kind == SimEventKind::MoveStarted && e.move == moveIndex("fireball")) startedAt = s;
      }
    }
    EXPECT_EQ(startedAt, early < InputHistory::kPressBufferSteps ? 10 : -1);
  }
}

TEST_F(MovesInputTest, LockedInputsAndMovementsKeepFighterStill) {
  sim_.apply({fight::ControlKind::LockInputs, 0, true});
  auto events = steps(10, cmd(1, 0, LP));
  EXPECT_EQ(count(events, SimEventKind::MoveStarted), 0);
  EXPECT_EQ(f1().x, -40);
  // The input lock is lifted before the movement lock is set, so the second half shows what the
  // movement lock does alone.
  sim_.apply({fight::ControlKind::LockInputs, 0, false});
  sim_.apply({fight::ControlKind::LockMovements, 0, true});
  events = steps(10, cmd(1, 1, LP));
  EXPECT_EQ(count(events, SimEventKind::MoveStarted), 0);
  EXPECT_EQ(f1().mode, FighterMode::Idle);
  sim_.apply({fight::ControlKind::LockMovements, 0, false});
  // Walking back on the first step after the unlock shows that the lock was what held the fighter
  // still.
  step(cmd(-1, 0));
  EXPECT_EQ(f1().mode, FighterMode::WalkBack);
}

}  // namespace
}  // namespace fight_test
