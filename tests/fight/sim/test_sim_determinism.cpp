// Determinism: the same seed and commands give the same checksum at every
// step; a saved state restores exactly; the checksum sees every field.
#include "tests/fight/test_sim_fixture.h"

#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/ai/random_ai_logic.h"
#include <functional>
#include <span>
#include <string>

#include "fight/sim/state_fields.h"
#include "fight/sim/state_hash.h"

namespace fight_test {
namespace {

using fight::FightSim;
using fight::FuzzyAiLogic;
using fight::RandomAiLogic;

// Steps a fight of two AIs and returns the checksum of every step.
std::vector<std::uint64_t> fuzzyFight(FightSim& sim, int steps, const FuzzyAiLogic& a, const FuzzyAiLogic& b) {
  std::vector<std::uint64_t> hashes;
  for (int i = 0; i < steps; ++i) {
    const InputCommand c1 = a.decide(sim, 1);
    const InputCommand c2 = b.decide(sim, 2);
    sim.step(c1, c2);
    hashes.push_back(sim.fullHash());
  }
  return hashes;
}

TEST(SimDeterminismTest, SameSeedAndCommandsGiveTheSameChecksumEveryStep) {
  const fight::FighterData& k = *shippedRoster().fighter(1);
  const fight::FighterData& o = *shippedRoster().fighter(5);
  const FuzzyAiLogic a(shippedRoster().ruleSet(13), fight::AiDifficulty::Hard, fight::AiBehaviour::Balanced);
  const FuzzyAiLogic b(shippedRoster().ruleSet(52), fight::AiDifficulty::Normal, fight::AiBehaviour::Defensive);
  FightSim one(k, o, *shippedRoster().stage(2));
  FightSim two(k, o, *shippedRoster().stage(2));
  one.reset(42);
  two.reset(42);
  const auto h1 = fuzzyFight(one, 3000, a, b);
  const auto h2 = fuzzyFight(two, 3000, a, b);
  ASSERT_EQ(h1, h2);
  // Something happened in that fight.
  EXPECT_LT(one.fighter(1).life + one.fighter(2).life, k.lifePoints + o.lifePoints);

  // Another seed makes the AIs choose differently.
  FightSim three(k, o, *shippedRoster().stage(2));
  three.reset(43);
  EXPECT_NE(fuzzyFight(three, 3000, a, b), h1);
}

TEST(SimDeterminismTest, RestoredStatePlaysOnExactlyAsBefore) {
  const fight::FighterData& f = *shippedRoster().fighter(2);
  FightSim sim(f, f, *shippedRoster().stage(1));
  sim.reset(9);
  for (int i = 0; i < 400; ++i) sim.step(RandomAiLogic::decide(sim, 1), RandomAiLogic::decide(sim, 2));
  const fight::FightState saved = sim.state();
  std::vector<std::uint64_t> first;
  for (int i = 0; i < 400; ++i) {
    sim.step(RandomAiLogic::decide(sim, 1), RandomAiLogic::decide(sim, 2));
    first.push_back(sim.fullHash());
  }
  // The AI's memory is part of the state, so the AIs repeat themselves too.
  sim.restore(saved);
  for (int i = 0; i < 400; ++i) {
    sim.step(RandomAiLogic::decide(sim, 1), RandomAiLogic::decide(sim, 2));
    ASSERT_EQ(sim.fullHash(), first[static_cast<std::size_t>(i)]) << "step " << i;
  }
}

TEST_F(SimTest, ChecksumChangesWithEveryKindOfField) {
  struct Case {
    const char* field;
    std::function<void(fight::FightState&)> change;
  } const cases[] = {
      {"position", [](fight::FightState& s) { s.fighters[0].x += fight::Fixed::ratio(1, 2); }},
      {"life", [](fight::FightState& s) { s.fighters[1].life -= 1; }},
      {"gauge", [](fight::FightState& s) { s.fighters[0].gauge = 5; }},
      {"mode", [](fight::FightState& s) { s.fighters[0].mode = fight::FighterMode::Crouch; }},
      {"facing", [](fight::FightState& s) { s.fighters[1].facing = 1; }},
      {"combo", [](fight::FightState& s) { s.fighters[1].comboHits = 2; }},
      {"input history", [](fight::FightState& s) { s.fighters[0].history.push(cmd(0, 0, LP)); }},
      {"projectile", [](fight::FightState& s) { s.projectiles[1].active = 1; }},
      {"step", [](fight::FightState& s) { s.step += 1; }},
      {"locks", [](fight::FightState& s) { s.damageLocked = 1; }},
      {"hitstop", [](fight::FightState& s) { s.hitstop = 3; }},
      {"combo damage", [](fight::FightState& s) { s.fighters[1].comboDamage = 40; }},
      {"combo clock", [](fight::FightState& s) { s.fighters[1].comboSteps = 9; }},
      {"combo moves", [](fight::FightState& s) { s.fighters[1].comboMoves[0] = 2; }},
      {"combo move count", [](fight::FightState& s) { s.fighters[1].comboMoveCount = 1; }},
      {"pushback", [](fight::FightState& s) { s.fighters[0].pushVx = fight::Fixed::ratio(3, 2); }},
      {"throw protection", [](fight::FightState& s) { s.fighters[0].throwProtect = 4; }},
      {"held by a throw", [](fight::FightState& s) { s.fighters[1].thrownBy = 3; }},
  };
  const std::uint64_t base = sim_.hash();
  const std::uint64_t fullBase = sim_.fullHash();
  for (const Case& c : cases) {
    fight::FightState s = sim_.state();
    c.change(s);
    EXPECT_NE(fight::stateHash(s), base) << c.field;
    EXPECT_NE(fight::fullStateHash(s), fullBase) << c.field;
  }
  // The AIs' memory is in the full checksum only: a replay, which carries
  // commands and no AI, still matches the step checksum.
  const Case aiCases[] = {
      {"AI stream", [](fight::FightState& s) { s.fighters[0].ai.rng.nextU32(); }},
      {"AI plan", [](fight::FightState& s) { s.fighters[1].ai.planLength = 3; }},
      {"AI perception", [](fight::FightState& s) { s.fighters[1].ai.seen[4].dx = 12; }},
      {"random AI hold", [](fight::FightState& s) { s.fighters[0].ai.holdSteps = 4; }},
      {"AI repeats", [](fight::FightState& s) { s.fighters[0].ai.repeatCount = 2; }},
      {"AI last action", [](fight::FightState& s) { s.fighters[0].ai.lastAction = 4; }},
      {"AI last command", [](fight::FightState& s) { s.fighters[1].ai.lastCommand = fight::makeCommand(1, 0, 0); }},
  };
  for (const Case& c : aiCases) {
    fight::FightState s = sim_.state();
    c.change(s);
    EXPECT_EQ(fight::stateHash(s), base) << c.field;
    EXPECT_NE(fight::fullStateHash(s), fullBase) << c.field;
  }
  // Equal values hash equal, whatever else the bytes hold: the reserved
  // bytes are not part of the value.
  fight::FightState s = sim_.state();
  s.fighters[0].reserved2[0] = 0xAB;
  s.fighters[1].ai.reserved[1] = 0xCD;
  EXPECT_EQ(fight::stateHash(s), base);
  EXPECT_EQ(fight::fullStateHash(s), fullBase);
}

// Every byte of every field of the state, changed in turn, changes exactly
// the checksums the field list says cover it: the step checksum and the
// full one for the fight, only the full one for the AIs' memory, neither
// for reserved bytes. The list covers every byte of the state (checked when
// it is built), so a field that is added but not hashed fails here.
TEST_F(SimTest, EveryFieldOfTheStateChangesTheChecksumsThatCoverIt) {
  fight::FightState base = sim_.state();
  // Full input histories of distinct commands, so that every slot and the
  // ring position count; one more push than slots leaves the newest at
  // position 1, and a position changed in its lowest bit stays in the ring.
  for (fight::FighterState& f : base.fighters) {
    for (int i = 0; i <= fight::InputHistory::kSteps; ++i) {
      f.history.push(InputCommand{static_cast<std::int8_t>(i % 3 - 1), static_cast<std::int8_t>(i / 3 % 3 - 1),
                                  static_cast<std::uint8_t>(i)});
    }
  }
  const std::uint64_t stepBase = fight::stateHash(base);
  const std::uint64_t fullBase = fight::fullStateHash(base);

  std::function<void(std::span<const fight::StateField>, std::size_t, const std::string&)> check =
      [&](std::span<const fight::StateField> fields, std::size_t at, const std::string& prefix) {
        for (const fight::StateField& f : fields) {
          const std::string name = prefix + f.name;
          if (!f.parts.empty()) {
            check(f.parts, at + f.offset, name + ".");
            continue;
          }
          for (std::size_t i = 0; i < f.size; ++i) {
            fight::FightState s = base;
            reinterpret_cast<unsigned char*>(&s)[at + f.offset + i] ^= 0x01;
            const bool step = fight::stateHash(s) != stepBase;
            const bool full = fight::fullStateHash(s) != fullBase;
            if (step != (f.checksum == fight::Checksum::Step) || full != (f.checksum != fight::Checksum::None)) {
              ADD_FAILURE() << name << ", byte " << i << ": step checksum " << (step ? "changed" : "unchanged")
                            << ", full checksum " << (full ? "changed" : "unchanged");
              break;
            }
          }
        }
      };
  check(fight::StateFields::kFightState, 0, "");
}

}  // namespace
}  // namespace fight_test
