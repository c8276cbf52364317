// The training room's dummy and frame data on the real fighters: each
// block mode against standing and low attacks, the stances, the playback of
// a recording turned to the dummy's facing, and the frame meter's report of
// a move that hit (data from the move, advantage measured on the fight).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fight/records/roster.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/frame_meter.h"
#include "game/battle/training_dummy.h"
#include "game/battle/training_room.h"
#include "velkan_build_paths.h"

namespace {

using velkan::DummyBlock;
using velkan::DummyStance;
using velkan::TrainingDummy;

const fight::Roster& roster() {
  static const fight::Roster r = [] {
    std::vector<std::string> problems;
    return fight::Roster::load(VELKAN_SOURCE_ASSETS, problems);
  }();
  return r;
}

struct Outcome {
  std::vector<fight::SimEventKind> contacts;  // player 1's hits and blocks, in order
  int hits() const { return static_cast<int>(std::count(contacts.begin(), contacts.end(), fight::SimEventKind::Hit)); }
  int blocks() const {
    return static_cast<int>(std::count(contacts.begin(), contacts.end(), fight::SimEventKind::Block));
  }
};

// Player 1 walks in and presses `button` (crouching when `low`) whenever it
// can act; the dummy answers. The dummy's life is topped up so it never
// falls.
Outcome attackTheDummy(TrainingDummy& dummy, fight::Button button, bool low, int steps = 900) {
  const fight::FighterData& kaito = *roster().fighter(1);
  fight::FightSim sim(kaito, kaito, *roster().stage(1));
  sim.reset(5);
  Outcome out;
  fight::InputCommand previous;
  for (int i = 0; i < steps; ++i) {
    const fight::FighterState& me = sim.fighter(1);
    const float distance = abs(sim.fighter(2).x - me.x).toFloat();
    fight::InputCommand c;
    if (distance > 75.0f) {
      c = fight::makeCommand(me.facing, 0);
    } else if (velkan::FrameMeter::actionable(me) && previous.buttons == 0) {
      c = fight::makeCommand(0, low ? -1 : 0, fight::buttonBit(button));
    } else {
      c = fight::makeCommand(0, low ? -1 : 0);
    }
    previous = c;
    sim.step(c, dummy.decide(sim, 2));
    for (const fight::SimEvent& e : sim.events()) {
      if (e.player == 1 && (e.kind == fight::SimEventKind::Hit || e.kind == fight::SimEventKind::Block)) {
        out.contacts.push_back(e.kind);
      }
    }
    if (sim.fighter(2).life < kaito.lifePoints / 2)
      sim.apply({fight::ControlKind::SetLife, 2, false, false, kaito.lifePoints});
  }
  return out;
}

TEST(TrainingDummyTest, EachBlockModeAgainstHighAndLowAttacks) {
  struct Case {
    const char* name;
    DummyBlock block;
    DummyStance stance;
    bool low;
  };
  const Case cases[] = {
      {"none, standing hits", DummyBlock::None, DummyStance::Stand, false},
      {"all, standing hits", DummyBlock::All, DummyStance::Stand, false},
      {"all, low hits", DummyBlock::All, DummyStance::Stand, true},
      {"all, crouching dummy", DummyBlock::All, DummyStance::Crouch, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrainingDummy dummy;
    dummy.block = c.block;
    dummy.stance = c.stance;
    const Outcome out = attackTheDummy(dummy, fight::Button::LightKick, c.low);
    ASSERT_GT(out.contacts.size(), 5u);
    if (c.block == DummyBlock::None) {
      EXPECT_EQ(out.blocks(), 0);
    } else {
      EXPECT_EQ(out.hits(), 0) << "every attack is blocked";
    }
  }
}

TEST(TrainingDummyTest, AfterTheFirstHitItBlocksTheRestAndRandomMixesBoth) {
  TrainingDummy after;
  after.block = DummyBlock::AfterFirstHit;
  const Outcome a = attackTheDummy(after, fight::Button::LightPunch, false);
  ASSERT_GE(a.contacts.size(), 4u);
  EXPECT_EQ(a.contacts.front(), fight::SimEventKind::Hit);
  // A hit is always followed by blocks while the pressure goes on.
  for (std::size_t i = 1; i < a.contacts.size(); ++i) {
    if (a.contacts[i - 1] == fight::SimEventKind::Hit) {
      EXPECT_EQ(a.contacts[i], fight::SimEventKind::Block) << i;
    }
  }
  EXPECT_GT(a.blocks(), a.hits());

  TrainingDummy random;
  random.block = DummyBlock::Random;
  const Outcome r = attackTheDummy(random, fight::Button::LightPunch, false, 2400);
  EXPECT_GT(r.hits(), 2);
  EXPECT_GT(r.blocks(), 2);
}

TEST(TrainingDummyTest, StancesAndAPlaybackTurnedToTheDummysFacing) {
  const fight::FighterData& kaito = *roster().fighter(1);
  fight::FightSim sim(kaito, kaito, *roster().stage(1));
  sim.reset(1);
  TrainingDummy dummy;
  EXPECT_EQ(dummy.decide(sim, 2), fight::InputCommand{});
  dummy.stance = DummyStance::Crouch;
  EXPECT_EQ(dummy.decide(sim, 2), fight::makeCommand(0, -1));
  dummy.stance = DummyStance::Jump;
  EXPECT_EQ(dummy.decide(sim, 2), fight::makeCommand(0, 1));

  // Player 1 (facing right) walks forward and punches; the dummy (facing
  // left) plays it back as forward for itself: to the left.
  dummy.startRecording();
  dummy.record(fight::makeCommand(1, 0), 1);
  dummy.record(fight::makeCommand(1, -1, fight::buttonBit(fight::Button::HeavyPunch)), 1);
  dummy.stopRecording();
  dummy.record(fight::makeCommand(-1, 0), 1);  // not recording any more
  EXPECT_EQ(dummy.recordedSteps(), 2u);
  dummy.setPlayback(true);
  ASSERT_EQ(sim.fighter(2).facing, -1);
  EXPECT_EQ(dummy.decide(sim, 2), fight::makeCommand(-1, 0));
  EXPECT_EQ(dummy.decide(sim, 2), fight::makeCommand(-1, -1, fight::buttonBit(fight::Button::HeavyPunch)));
  EXPECT_EQ(dummy.decide(sim, 2), fight::makeCommand(-1, 0));  // loops
}

TEST(FrameMeterTest, AMoveThatHitsReportsItsDataAndAMeasuredAdvantage) {
  const fight::FighterData& kaito = *roster().fighter(1);
  fight::FightSim sim(kaito, kaito, *roster().stage(1));
  sim.reset(3);
  // Close enough for a light punch.
  while (abs(sim.fighter(2).x - sim.fighter(1).x) > 90) sim.step(fight::makeCommand(1, 0), {});
  for (int i = 0; i < 10; ++i) sim.step({}, {});
  velkan::FrameMeter meter;
  sim.step(fight::makeCommand(0, 0, fight::buttonBit(fight::Button::LightPunch)), {});
  meter.observe(sim);
  for (int i = 0; i < 80; ++i) {
    sim.step({}, {});
    meter.observe(sim);
  }
  ASSERT_TRUE(meter.lastMove());
  const velkan::MoveFrameData& d = *meter.lastMove();
  const fight::Move& lp = kaito.moves.front();
  EXPECT_EQ(d.startup, lp.startup);
  EXPECT_EQ(d.active, lp.active);
  EXPECT_EQ(d.recovery, lp.recovery);
  EXPECT_TRUE(d.hit);
  ASSERT_TRUE(d.advantage);
  EXPECT_EQ(meter.lastCombo().hits, 1);
  EXPECT_EQ(meter.lastCombo().damage, lp.damage);
  EXPECT_NE(velkan::FrameMeter::describe(d).find("on hit "), std::string::npos);
}

TEST(TrainingRoomText, TheMoveListComesFromTheMoveData) {
  const fight::FighterData& kaito = *roster().fighter(1);
  const std::vector<std::string> lines = velkan::TrainingRoom::moveList(kaito);
  ASSERT_EQ(lines.size(), kaito.moves.size());
  EXPECT_NE(lines[5].find("↓ + Light Kick"), std::string::npos) << lines[5];
  EXPECT_NE(lines[5].find("low"), std::string::npos) << lines[5];
  EXPECT_NE(lines[5].find("damage " + std::to_string(kaito.moves[5].damage)), std::string::npos);
  EXPECT_EQ(velkan::TrainingRoom::commandText(fight::makeCommand(1, -1, fight::buttonBit(fight::Button::HeavyKick))),
            "\u2198 hk");
}

}  // namespace
