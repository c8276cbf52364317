// Fight-long modifiers of a fighter: the share of damage it takes and its
// once-per-fight low-life recovery. Both are state set by ControlOps, so a
// round reset, a revive, a save and a replay keep them and a fresh fight
// clears them.
#include "tests/fight/test_sim_fixture.h"

#include <algorithm>
#include <functional>

#include "fight/sim/control_op.h"
#include "fight/sim/hit_rules.h"
#include "fight/sim/replay.h"
#include "fight/sim/state_hash.h"

namespace fight_test {
namespace {

using fight::ControlKind;
using fight::ControlOp;
using fight::LowLifeRecovery;

// The helpers build control ops that the tests apply to a running fight, after which jabs are
// landed and the damage, life and recovery state are read back. Damage shares are in thousandths,
// so 750 means three quarters. The modifiers live in the fighter's state, which lets the later
// tests follow them through round resets, save and restore, the checksum and a replay. A
// simulation reset clears them, so each case that resets must apply its ops again afterwards.
ControlOp damageTaken(int player, int permille) {
  return {ControlKind::SetDamageTaken, static_cast<std::uint8_t>(player), false, false, permille};
}
// Passing false builds the op that leaves the fighter without a recovery.
ControlOp armRecovery(int player, bool on = true) {
  return {ControlKind::ArmLowLifeRecovery, static_cast<std::uint8_t>(player), on};
}
ControlOp setLife(int player, int life) {
  return {ControlKind::SetLife, static_cast<std::uint8_t>(player), false, false, life};
}

TEST(TakenDamageTest, RoundsDownButNeverBelowOne) {
  // 90 at 750 is 67.5 and becomes 67. 1 at 750 is 0.75 and is raised to 1, as is 5 at 0, but a hit
  // of 0 stays 0. Shares above 1000 increase the damage: 40 at 1500 gives 60.
  struct Case {
    int damage, permille, taken;
  } const cases[] = {
      {100, 1000, 100}, {7, 1000, 7}, {100, 750, 75},  {90, 750, 67}, {3, 750, 2},
      {1, 750, 1},      {0, 750, 0},  {250, 500, 125}, {5, 0, 1},     {40, 1500, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fight::HitRules::takenDamage(c.damage, c.permille), c.taken) << c.damage << " at " << c.permille;
  }
}

class SimModifiersTest : public SimTest {
 protected:
  // Player 2 jabs again each time it is free (player 1 holding `p1`) for
  // `n` steps; returns what each of its hits and blocks dealt.
  std::vector<int> jabsAtPlayer1(int n, InputCommand p1 = {}) {
    std::vector<int> dealt;
    bool pressed = false;
    for (int i = 0; i < n; ++i) {
      // A press counts only on its down edge, so the button is let go for at least one step after
      // each press, even if player 2 is still idle.
      pressed = !pressed && f2().mode == fight::FighterMode::Idle;
      for (const SimEvent& e : step(p1, cmd(0, 0, pressed ? LP : 0))) {
        // The event's player is the attacker, and its value is the damage after the defender's
        // share has been applied.
        if ((e.kind == SimEventKind::Hit || e.kind == SimEventKind::Block) && e.player == 2) dealt.push_back(e.value);
      }
    }
    return dealt;
  }
  std::vector<SimEvent> recoveries(const std::vector<SimEvent>& events) const {
    std::vector<SimEvent> out;
    for (const SimEvent& e : events) {
      if (e.kind == SimEventKind::LifeRecovered) out.push_back(e);
    }
    return out;
  }
};

TEST_F(SimModifiersTest, DamageTakenScalesEveryHitOfACombo) {
  // The share is applied to damage the combo has already scaled, and each hit is rounded down by
  // itself: at 750 the second jab is 70 x 0.75 = 52.5, so 52.
  struct Case {
    int permille;
    std::vector<int> combo;  // three jabs: combo scaling 100%, then 70% and 40% for the repeated move
  } const cases[] = {
      {1000, {100, 70, 40}},
      {750, {75, 52, 30}},
      {500, {50, 35, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.permille);
    // Restores full life and clears the share set by the previous row.
    sim_.reset(7);
    sim_.apply(damageTaken(1, c.permille));
    const std::vector<int> dealt = jabsAtPlayer1(32);
    EXPECT_EQ(dealt, c.combo);
    EXPECT_EQ(f1().life, 1000 - (c.combo[0] + c.combo[1] + c.combo[2]));
  }
}

TEST_F(SimModifiersTest, DamageTakenScalesChipAndOnlyTheFighterItIsSetFor) {
  sim_.apply(damageTaken(1, 750));
  // Player 2 takes full damage.
  std::vector<int> toPlayer2;
  for (int i = 0; i < 10; ++i) {
    // Pressed on the first step only, so ten steps hold a single jab.
    for (const SimEvent& e : tap1(i == 0 ? LP : 0)) {
      if (e.kind == SimEventKind::Hit && e.player == 1) toPlayer2.push_back(e.value);
    }
  }
  EXPECT_EQ(toPlayer2, std::vector<int>{100});
  EXPECT_EQ(f2().damageTakenPermille, fight::kFullDamagePermille);

  // Player 1 holds back (away from player 2) against the jab's chip of 10.
  sim_.reset(7);
  // The reset cleared the share, so it is set again before the blocked jab.
  sim_.apply(damageTaken(1, 750));
  // 10 x 0.75 = 7.5, rounded down to 7, which leaves 993 life.
  EXPECT_EQ(jabsAtPlayer1(10, cmd(-1, 0)), std::vector<int>{7});
  EXPECT_EQ(f1().life, 993);
}

TEST_F(SimModifiersTest, ModifiersLastTheWholeFightAndAFreshFightClearsThem) {
  sim_.apply(damageTaken(1, 750));
  sim_.apply(armRecovery(1));
  struct Case {
    const char* what;
    std::vector<ControlOp> ops;
  } const cases[] = {
      {"intro", {{ControlKind::StartIntro}}},
      {"round reset in place", {{ControlKind::ResetRound, 0, false, false}}},
      {"round reset with life", {{ControlKind::ResetRound, 0, true, true}}},
      {"revive", {setLife(1, 0), {ControlKind::Revive, 1}}},
  };
  // The rows run one after another on the same fight without a reset, so the modifiers have to
  // outlast all of these ops in sequence.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const ControlOp& op : c.ops) sim_.apply(op);
    EXPECT_EQ(f1().damageTakenPermille, 750);
    EXPECT_EQ(f1().lowLifeRecovery, LowLifeRecovery::Ready);
    EXPECT_EQ(f2().damageTakenPermille, fight::kFullDamagePermille);
    EXPECT_EQ(f2().lowLifeRecovery, LowLifeRecovery::None);
  }
  // A saved fight restores them.
  const fight::FightState saved = sim_.state();
  sim_.reset(7);
  EXPECT_EQ(f1().damageTakenPermille, fight::kFullDamagePermille);
  EXPECT_EQ(f1().lowLifeRecovery, LowLifeRecovery::None);
  // Restoring brings back the whole saved state, including modifiers that the reset had just
  // cleared.
  sim_.restore(saved);
  EXPECT_EQ(f1().damageTakenPermille, 750);
  EXPECT_EQ(f1().lowLifeRecovery, LowLifeRecovery::Ready);
}

TEST_F(SimModifiersTest, LowLifeRecoveryComesOnceWhenLifeFallsBelowAQuarter) {
  // A quarter of the full 1000 life is 250. From 340 a jab leaves 240, and the recovery adds 250
  // for 490. From 350 it leaves exactly 250, which is not below. From 260 a tripled jab of 300
  // knocks the fighter out, and a knockout brings no recovery.
  struct Case {
    const char* what;
    bool armed;
    int lifeBefore;  // then one jab of 100 x permille / 1000
    int permille;
    int lifeAfter;  // at the end of that step
    bool recovers;
  } const cases[] = {
      {"falls below a quarter", true, 340, 1000, 490, true},
      {"lands exactly on a quarter", true, 350, 1000, 250, false},
      {"knocked out from above a quarter", true, 260, 3000, 0, false},
      {"not armed", false, 340, 1000, 240, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim_.reset(7);
    sim_.apply(armRecovery(1, c.armed));
    sim_.apply(damageTaken(1, c.permille));
    sim_.apply(setLife(1, c.lifeBefore));
    std::vector<SimEvent> all;
    // Stops at the step where life changes, so the value checked is the one at the end of that
    // step, with damage and recovery both in it.
    for (int i = 0; i < 6 && f1().life == c.lifeBefore; ++i) {
      const auto e = step({}, cmd(0, 0, i == 0 ? LP : 0));
      all.insert(all.end(), e.begin(), e.end());
    }
    EXPECT_EQ(f1().life, c.lifeAfter);
    const auto recovered = recoveries(all);
    ASSERT_EQ(recovered.size(), c.recovers ? 1u : 0u);
    if (c.recovers) {
      EXPECT_EQ(recovered[0].player, 1);
      EXPECT_EQ(recovered[0].value, 250);
      EXPECT_EQ(recovered[0].life, c.lifeAfter);
      EXPECT_EQ(f1().lowLifeRecovery, LowLifeRecovery::Spent);
    } else {
      // A recovery that was not triggered stays ready for a later hit.
      EXPECT_EQ(f1().lowLifeRecovery, c.armed ? LowLifeRecovery::Ready : LowLifeRecovery::None);
    }
  }
}

TEST_F(SimModifiersTest, LowLifeRecoveryIsSpentForTheRestOfTheFight) {
  sim_.apply(armRecovery(1));
  sim_.apply(setLife(1, 300));
  const auto first = jabsAtPlayer1(10);
  ASSERT_EQ(first, std::vector<int>{100});
  // 300 - 100 = 200 is below 250, so 250 is added.
  EXPECT_EQ(f1().life, 450);
  // The next round, low again: nothing.
  sim_.apply({ControlKind::ResetRound, 0, true, true});
  EXPECT_EQ(f1().lowLifeRecovery, LowLifeRecovery::Spent);
  // The next jab leaves 50, far below a quarter, so an unspent recovery would certainly come here.
  sim_.apply(setLife(1, 150));
  // The button is held throughout, which is one down edge and so one jab.
  std::vector<SimEvent> all = steps(12, {}, cmd(0, 0, LP));
  EXPECT_EQ(f1().life, 50);
  EXPECT_TRUE(recoveries(all).empty());
}

TEST_F(SimModifiersTest, ChecksumSeesTheModifiersOnlyWhenSet) {
  const std::uint64_t base = sim_.hash();
  // The neutral values are the defaults: the checksum of a fight without
  // modifiers is the one recorded replays carry.
  sim_.apply(damageTaken(1, fight::kFullDamagePermille));
  sim_.apply(armRecovery(2, false));
  EXPECT_EQ(sim_.hash(), base);
  struct Case {
    const char* what;
    std::function<void(fight::FightState&)> change;
  } const cases[] = {
      {"damage taken", [](fight::FightState& s) { s.fighters[0].damageTakenPermille = 750; }},
      {"recovery ready", [](fight::FightState& s) { s.fighters[1].lowLifeRecovery = LowLifeRecovery::Ready; }},
      {"recovery spent", [](fight::FightState& s) { s.fighters[1].lowLifeRecovery = LowLifeRecovery::Spent; }},
  };
  // Starting with the neutral checksum makes each change differ from it as well as from the other
  // changes.
  std::vector<std::uint64_t> seen{base};
  for (const Case& c : cases) {
    // Each case alters its own copy of the state, so the changes do not add up.
    fight::FightState s = sim_.state();
    c.change(s);
    const std::uint64_t h = fight::stateHash(s);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0) << c.what;
    seen.push_back(h);
  }
  fight::FightState s = sim_.state();
  // The reserved bytes are outside the checksum: even a non-zero value there leaves it unchanged.
  s.fighters[0].reserved2[1] = 0x5A;
  EXPECT_EQ(fight::stateHash(s), base);
}

TEST_F(SimModifiersTest, AReplayCarriesTheModifiers) {
  fight::Replay recorded;
  recorded.seed = 7;
  sim_.reset(recorded.seed);
  sim_.setRecorder(&recorded);
  // The ops come after the recorder is attached, so they are part of the recording and playback
  // can apply them.
  sim_.apply(damageTaken(1, 750));
  sim_.apply(armRecovery(1));
  sim_.apply(setLife(1, 320));
  jabsAtPlayer1(40);
  sim_.setRecorder(nullptr);
  recorded.finalHash = sim_.hash();
  // 320 - 100 = 220 triggers the recovery. Without that, the replay would carry the setting but
  // never show its effect.
  ASSERT_EQ(f1().lowLifeRecovery, LowLifeRecovery::Spent);

  std::string error;
  const std::string text = recorded.toText();
  EXPECT_NE(text.find("\"SetDamageTaken\""), std::string::npos);
  EXPECT_NE(text.find("\"ArmLowLifeRecovery\""), std::string::npos);
  const auto loaded = fight::Replay::fromText(text, error);
  ASSERT_TRUE(loaded) << error;
  // The recording names no fighters or stage, so the second simulation is built from the fixture's
  // own data.
  fight::FightSim again(data_, data_, stage_);
  EXPECT_EQ(loaded->playInto(again), recorded.finalHash);
  EXPECT_EQ(again.fighter(1).life, f1().life);
  EXPECT_EQ(again.fighter(1).lowLifeRecovery, LowLifeRecovery::Spent);
}

}  // namespace
}  // namespace fight_test
