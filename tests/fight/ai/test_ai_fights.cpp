// Whole fights between fuzzy AIs in the bare simulation: evenly matched at
// the same difficulty, clearly won by the harder one, and real fights with
// approaches, blocks, specials and knock-outs.
#include "tests/fight/test_sim_fixture.h"

#include "fight/sim/bare_match.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/ai/random_ai_logic.h"

namespace fight_test {
namespace {

using fight::AiDifficulty;
using fight::BareMatch;
using fight::BareMatchResult;
using fight::FuzzyAiLogic;

// Takes the fighter's first instruction set, so f.ai must not be empty. The set names its rules,
// which are looked up in the shipped roster, and holds its behaviour as a plain value that is cast
// without a range check.
FuzzyAiLogic aiFor(const fight::FighterData& f, AiDifficulty difficulty) {
  const fight::AiInstructionSet& set = f.ai.front();
  return FuzzyAiLogic(shippedRoster().ruleSet(set.rules), difficulty, static_cast<fight::AiBehaviour>(set.behaviour));
}

// Running totals over all the fights of a test; fight() adds to them and never resets them. wins
// is indexed by the winner's number, 1 or 2, and slot 0 is left out when decided fights are
// counted.
struct Tally {
  int wins[3] = {0, 0, 0};
  int rounds = 0, knockOuts = 0;
  long hits = 0, blocks = 0, specials = 0, projectiles = 0, jumps = 0, walksForward = 0;
};

BareMatchResult fight(const fight::FighterData& a, const fight::FighterData& b, const fight::StageData& stage,
                      AiDifficulty da, AiDifficulty db, std::uint64_t seed, Tally& tally) {
  fight::FightSim sim(a, b, stage);
  sim.reset(seed);
  const FuzzyAiLogic ai1 = aiFor(a, da), ai2 = aiFor(b, db);
  // The callback keeps references to the tally and to the logic passed in, so ai1 and ai2 must
  // live until run() returns.
  auto drive = [&](const FuzzyAiLogic& ai) {
    return [&](fight::FightSim& s, int p) {
      // Reads the events the simulation holds at the moment this player is asked for a command.
      // Each callback skips the other player's events, so none is counted twice.
      for (const SimEvent& e : s.events()) {
        if (e.player != p) continue;
        tally.hits += e.kind == SimEventKind::Hit;
        tally.blocks += e.kind == SimEventKind::Block;
        tally.projectiles += e.kind == SimEventKind::ProjectileThrown;
        tally.jumps += e.kind == SimEventKind::Jumped;
        tally.walksForward +=
            e.kind == SimEventKind::BasicMove && e.code == static_cast<int>(fight::BasicMove::WalkForward);
        // The kind is tested first because e.move is then used as an index into the fighter's
        // moves.
        if (e.kind == SimEventKind::MoveStarted && s.data(p).moves[static_cast<std::size_t>(e.move)].input.special) {
          ++tally.specials;
        }
      }
      return ai.decide(s, p);
    };
  };
  const BareMatchResult r = BareMatch(sim, {}).run(drive(ai1), drive(ai2));
  ++tally.wins[r.winner];
  tally.rounds += r.rounds;
  tally.knockOuts += r.knockOuts;
  return r;
}

TEST(AiFightTest, MirrorMatchAtTheSameDifficultyIsEven) {
  Tally tally;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    // The remainder picks ids 1 to 8 in turn: seed 7 gives fighter 8 and seed 8 gives fighter 1,
    // so 200 seeds bring each fighter 25 mirror matches.
    const fight::FighterData& f = *shippedRoster().fighter(1 + static_cast<int>(seed % 8));
    fight(f, f, *shippedRoster().stage(1 + static_cast<int>(seed % 4)), AiDifficulty::Normal, AiDifficulty::Normal,
          seed, tally);
  }
  const int decided = tally.wins[1] + tally.wins[2];
  // At most 10 of the 200 fights may end without a winner. With exactly 190 decided, player 1 must
  // win between 76 and 114 of them.
  ASSERT_GE(decided, 190);
  EXPECT_GE(tally.wins[1], decided * 40 / 100) << tally.wins[1] << " to " << tally.wins[2];
  EXPECT_LE(tally.wins[1], decided * 60 / 100) << tally.wins[1] << " to " << tally.wins[2];
}

TEST(AiFightTest, VeryHardBeatsVeryEasyAtLeastFourTimesInFive) {
  Tally tally;
  int hardWins = 0, fights = 0;
  for (std::uint64_t seed = 1; seed <= 48; ++seed) {
    const fight::FighterData& f = *shippedRoster().fighter(1 + static_cast<int>(seed % 8));
    const bool hardFirst = seed % 2 == 0;  // both sides of the screen
    const BareMatchResult r =
        fight(f, f, *shippedRoster().stage(1), hardFirst ? AiDifficulty::VeryHard : AiDifficulty::VeryEasy,
              hardFirst ? AiDifficulty::VeryEasy : AiDifficulty::VeryHard, seed, tally);
    ++fights;
    // The hard AI's seat changes with the seed, so the winner is compared with the seat it had in
    // this fight. A fight without a winner counts against it.
    hardWins += r.winner == (hardFirst ? 1 : 2);
  }
  // Multiplied out to avoid rounding: of 48 fights 39 wins pass (195 against 192) and 38 do not
  // (190).
  EXPECT_GE(hardWins * 5, fights * 4) << hardWins << " of " << fights;
}

TEST(AiFightTest, AiFightsForRealAndRoundsEndByKnockOut) {
  Tally tally;
  for (std::uint64_t seed = 1; seed <= 16; ++seed) {
    const fight::FighterData& a = *shippedRoster().fighter(1 + static_cast<int>(seed % 8));
    // Never the same fighter as a: the two remainders differ by 2 * seed + 1, which is odd and so
    // no multiple of 8. Seed 1 pairs fighters 2 and 5.
    const fight::FighterData& b = *shippedRoster().fighter(1 + static_cast<int>((seed * 3 + 1) % 8));
    fight(a, b, *shippedRoster().stage(1 + static_cast<int>(seed % 4)), AiDifficulty::Normal, AiDifficulty::Hard, seed,
          tally);
  }
  EXPECT_GE(tally.knockOuts * 10, tally.rounds * 7) << tally.knockOuts << " of " << tally.rounds;
  // These floors are averages per fight times the 16 fights, so one quiet fight does not fail the
  // test: more than 160 forward walks, 320 hits, 48 blocks and so on.
  EXPECT_GT(tally.walksForward, 16 * 10);
  EXPECT_GT(tally.hits, 16 * 20);
  EXPECT_GT(tally.blocks, 16 * 3);
  EXPECT_GT(tally.specials, 16 * 3);
  EXPECT_GT(tally.projectiles, 16);
  EXPECT_GT(tally.jumps, 16);
}

TEST(AiFightTest, FuzzyAiAtNormalBeatsTheRandomAiAndRandomFightsStillEnd) {
  int fuzzyWins = 0, knockOuts = 0, rounds = 0;
  auto random = [](fight::FightSim& s, int p) { return fight::RandomAiLogic::decide(s, p); };
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    const fight::FighterData& f = *shippedRoster().fighter(1 + static_cast<int>(seed % 8));
    fight::FightSim sim(f, f, *shippedRoster().stage(1));
    sim.reset(seed);
    const FuzzyAiLogic ai = aiFor(f, AiDifficulty::Normal);
    auto fuzzy = [&](fight::FightSim& s, int p) { return ai.decide(s, p); };
    // Odd seeds put the fuzzy AI in seat 1 and even ones in seat 2; the win count below follows
    // the same flag.
    const bool fuzzyFirst = seed % 2 == 1;
    const BareMatchResult r =
        fuzzyFirst ? BareMatch(sim, {}).run(fuzzy, random) : BareMatch(sim, {}).run(random, fuzzy);
    fuzzyWins += r.winner == (fuzzyFirst ? 1 : 2);
  }
  EXPECT_GE(fuzzyWins, 18) << fuzzyWins << " of 24";
  // Random against random, one fight for each of fighters 1 to 8. At least half of all rounds must
  // end by knock-out.
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    const fight::FighterData& f = *shippedRoster().fighter(static_cast<int>(seed));
    fight::FightSim sim(f, f, *shippedRoster().stage(2));
    sim.reset(seed);
    const BareMatchResult r = BareMatch(sim, {}).run(random, random);
    knockOuts += r.knockOuts;
    rounds += r.rounds;
  }
  EXPECT_GE(knockOuts * 2, rounds);
}

}  // namespace
}  // namespace fight_test
