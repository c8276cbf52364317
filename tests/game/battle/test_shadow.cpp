// The Shadow: which hero it takes from a player's replays, what it learns
// from them, and that it then fights like the player, not like the CPU.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/scratch_dir.h"
#include "fight/sim/bare_match.h"
#include "fight/sim/input_script.h"
#include "game/battle/habit_tally.h"
#include "game/battle/replay_archive.h"
#include "game/battle/shadow_ai_logic.h"
#include "game/battle/shadow_profile.h"
#include "tests/fight/test_sim_fixture.h"

namespace velkan {
namespace {

using fight::HabitAction;
using fight_test::shippedRoster;

// A stand-alone replay with ten default steps and no fight behind it, enough for choosing a hero
// by fighter and mode. scriptReplays() clears those steps before it records a real fight.
fight::Replay replayOf(int p1, int p2, const char* mode = "free") {
  fight::Replay r;
  r.fighter1 = p1;
  r.fighter2 = p2;
  r.stage = 1;
  r.info.mode = mode;
  r.steps.resize(10);
  return r;
}

// Takes both the rules and the behaviour from the fighter's first instruction set, so the fighter
// must have at least one.
fight::FuzzyAiLogic cpuFor(const fight::FighterData& f, fight::AiDifficulty d) {
  const fight::AiInstructionSet& set = f.ai.front();
  return fight::FuzzyAiLogic(shippedRoster().ruleSet(set.rules), d, static_cast<fight::AiBehaviour>(set.behaviour));
}

using Driver = std::function<fight::InputCommand(fight::FightSim&, int)>;

// Player 1's actions over fights, and the winner of the last.
struct Watched {
  // The tally grows over every fight run with the same Watched, but winner is overwritten each
  // time, so callers must read it before the next fight.
  HabitTally tally;
  int winner = 0;
};

// Plays one match and tallies player 1 from outside: his driver is wrapped, and each time he is
// asked for a command the state is compared with the one at the previous ask. Works the same for a
// script, the CPU or the Shadow.
void fight(Watched& w, const fight::FighterData& one, const fight::FighterData& two, std::uint64_t seed,
           const Driver& p1, const Driver& p2, fight::Replay* record = nullptr) {
  fight::FightSim sim(one, two, *shippedRoster().stage(1));
  if (record) sim.setRecorder(record);
  sim.reset(seed);
  // Copied after the reset, so the first comparison starts from this fight's own opening state.
  fight::FightState before = sim.state();
  const Driver watched = [&](fight::FightSim& s, int p) {
    w.tally.watch(before, s.state(), one, 1);
    before = s.state();
    return p1(s, p);
  };
  w.winner = fight::BareMatch(sim, {}).run(watched, p2).winner;
}

// A script's fights against the CPU, kept as replays (newest first).
std::vector<fight::Replay> scriptReplays(const char* text, const fight::FighterData& one, const fight::FighterData& two,
                                         fight::AiDifficulty d, int fights, int* scriptWins = nullptr,
                                         HabitTally* tally = nullptr) {
  // The parse result is used unchecked, so the text must be a valid script.
  std::vector<std::string> problems;
  fight::InputScript script = *fight::InputScript::parse(text, "script", problems);
  const fight::FuzzyAiLogic cpu = cpuFor(two, d);
  std::vector<fight::Replay> out;
  for (int i = 0; i < fights; ++i) {
    fight::Replay r = replayOf(one.id, two.id);
    r.steps.clear();
    // Fixed seeds make the fights differ from each other but repeat on every run. The Shadow is
    // later tested from seed 500 on, not on the fights it learnt from.
    r.seed = 100 + static_cast<std::uint64_t>(i);
    // Without this a fight would begin wherever the script stopped in the one before.
    script.rewind();
    Watched w;
    fight(
        w, one, two, r.seed, [&](fight::FightSim& s, int p) { return script.next(s.fighter(p).facing); },
        [&](fight::FightSim& s, int p) { return cpu.decide(s, p); }, &r);
    // Wins are added to the caller's number, which must start at 0.
    if (scriptWins) *scriptWins += w.winner == 1;
    if (tally) *tally = HabitTally::merged(*tally, w.tally);
    // Inserting at the front gives the trainer's order, newest first: two fights come out with
    // seeds 101, 100.
    out.insert(out.begin(), std::move(r));
  }
  return out;
}

// Down, down-forward, then forward with heavy punch, in numpad directions for one step each,
// followed by 30 neutral steps before it repeats.
constexpr const char* kFireballs = "1 2 -\n1 3 -\n1 6 hp\n30 5 -\n";

// --- Which hero, which replays --------------------------------------------

TEST(ShadowTrainerTest, TheShadowTakesTheHeroPlayerOneUsedMostAmongUsableReplays) {
  struct Case {
    const char* name;
    std::vector<fight::Replay> replays;  // newest first
    int hero;
  };
  // In the tie, heroes 4 and 5 have two fights each and 4 wins because the first entry is the
  // newest. Hero 99 has more fights than 8 but is not in the roster, so it cannot be chosen.
  const Case cases[] = {
      {"none", {}, 0},
      {"the most used", {replayOf(2, 1), replayOf(3, 2), replayOf(3, 4), replayOf(2, 3), replayOf(3, 1)}, 3},
      {"a tie goes to the newer", {replayOf(4, 1), replayOf(5, 1), replayOf(5, 2), replayOf(4, 3)}, 4},
      {"player 2's heroes do not count", {replayOf(1, 6), replayOf(2, 6), replayOf(2, 6)}, 2},
      {"training sessions do not count", {replayOf(1, 2, "training"), replayOf(1, 2, "training"), replayOf(7, 2)}, 7},
      {"only training sessions", {replayOf(1, 2, "training")}, 0},
      {"a hero this build lacks", {replayOf(99, 1), replayOf(99, 1), replayOf(8, 1)}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShadowTrainer::mostUsedHero(c.replays, shippedRoster()), c.hero);
    // 0 stands for no usable hero, and training must then give no profile.
    EXPECT_EQ(ShadowTrainer::train(c.replays, shippedRoster()).has_value(), c.hero != 0);
  }
}

TEST(ShadowTrainerTest, OnlyTheNewestFiftyReplaysCount) {
  std::vector<fight::Replay> replays(ShadowTrainer::kReplays, replayOf(2, 1));
  // The 60 older fights outnumber the newest kReplays, so hero 5 would win if they were counted.
  for (int i = 0; i < 60; ++i) replays.push_back(replayOf(5, 1));  // older
  EXPECT_EQ(ShadowTrainer::mostUsedHero(replays, shippedRoster()), 2);
}

TEST(ShadowTrainerTest, AnEmptyOrMissingReplayFolderGivesNoShadow) {
  engine::ScratchDir dir("shadow");
  EXPECT_FALSE(ShadowTrainer::fromArchive(ReplayArchive(dir.path()), shippedRoster()).has_value());
  EXPECT_FALSE(ShadowTrainer::fromArchive(ReplayArchive(dir.path() / "missing"), shippedRoster()).has_value());
}

// The archive's files train the same profile as the replays themselves,
// and only the fights of the chosen hero teach it.
TEST(ShadowTrainerTest, SavedReplaysTeachTheMovesThePlayerBeganWithTheChosenHero) {
  const fight::FighterData& kaito = *shippedRoster().fighter(1);
  const fight::FighterData& brann = *shippedRoster().fighter(3);
  std::vector<fight::Replay> replays = scriptReplays(kFireballs, kaito, brann, fight::AiDifficulty::Normal, 2);
  const std::vector<fight::Replay> other =
      scriptReplays("1 2 hk\n20 5 -\n", brann, kaito, fight::AiDifficulty::Normal, 1);
  replays.push_back(other.front());  // an older fight with another hero
  engine::ScratchDir dir("shadow");
  ReplayArchive archive(dir.path());
  std::string error;
  // Saves the oldest first with the earliest date: index 2 gets the 3rd, index 0 the 5th. The
  // archive then lists them in the same order as the vector. The decrement inside the condition
  // lets an unsigned index stop at 0.
  for (std::size_t i = replays.size(); i-- > 0;) {
    ASSERT_TRUE(archive.save(replays[i], "2027-01-0" + std::to_string(5 - i) + " 10:00:00", error)) << error;
  }
  const std::optional<ShadowProfile> fromFiles = ShadowTrainer::fromArchive(archive, shippedRoster());
  ASSERT_TRUE(fromFiles.has_value());
  EXPECT_EQ(fromFiles->hero, 1);
  // Two of the three files: the fight with the other hero is left out.
  EXPECT_EQ(fromFiles->replays, 2);
  // Counts per move of the hero, indexed like his move list, which is why the size is checked
  // before the lookup.
  const std::vector<std::uint32_t>& projectiles = fromFiles->moves[static_cast<std::size_t>(HabitAction::Projectile)];
  const int fireball = kaito.moveIndex("projectile");
  ASSERT_GE(fireball, 0);
  ASSERT_GT(projectiles.size(), static_cast<std::size_t>(fireball));
  EXPECT_GT(projectiles[static_cast<std::size_t>(fireball)], 20u);
  // No sweep: that was the other hero's fight.
  const auto& lows = fromFiles->moves[static_cast<std::size_t>(HabitAction::Low)];
  for (std::uint32_t c : lows) EXPECT_EQ(c, 0u);
  const std::optional<ShadowProfile> direct = ShadowTrainer::train(replays, shippedRoster());
  ASSERT_TRUE(direct.has_value());
  // Compares the learnt counts byte for byte, so saving and loading must lose nothing that
  // training reads.
  EXPECT_EQ(
      std::memcmp(direct->model.table().counts, fromFiles->model.table().counts, sizeof direct->model.table().counts),
      0);
}

// --- Fighting like the player ---------------------------------------------

// Trained on a fireball player's fights, the Shadow chooses its actions
// per range far more like him than the CPU does (total-variation distance
// of the shares per range), and beats the CPU that the script beats.
TEST(ShadowLogicTest, AShadowOfAFireballPlayerFightsLikeHimAndBeatsTheCpuHeBeats) {
  const fight::FighterData& kaito = *shippedRoster().fighter(1);
  const fight::AiDifficulty d = fight::AiDifficulty::Normal;
  const int fights = 8;
  int scriptWins = 0;
  HabitTally script;
  // Both sides play the same hero, so a difference in the shares comes from who plays him and not
  // from his moves.
  const std::vector<fight::Replay> replays = scriptReplays(kFireballs, kaito, kaito, d, fights, &scriptWins, &script);
  const std::optional<ShadowProfile> profile = ShadowTrainer::train(replays, shippedRoster());
  ASSERT_TRUE(profile.has_value());
  const fight::FuzzyAiLogic cpu = cpuFor(kaito, d);
  const Driver opponent = [&](fight::FightSim& s, int p) { return cpu.decide(s, p); };
  Watched shadowFights, cpuFights;
  int shadowWins = 0, modelDecisions = 0;
  for (int i = 0; i < fights; ++i) {
    const std::uint64_t seed = 500 + static_cast<std::uint64_t>(i);
    // A new Shadow for each fight, so nothing carries over. The CPU logic passed in decides where
    // the profile has no answer.
    ShadowAiLogic shadow(*profile, cpu, seed);
    fight(
        shadowFights, kaito, kaito, seed, [&](fight::FightSim& s, int p) { return shadow.decide(s, p); }, opponent);
    shadowWins += shadowFights.winner == 1;
    modelDecisions += shadow.modelDecisions();
    // The baseline: the CPU takes the Shadow's place with the same seed and the same opponent.
    fight(cpuFights, kaito, kaito, seed, opponent, opponent);
  }
  // More than 800 choices over the 8 fights must come from the profile, or the likeness measured
  // below would say little about it.
  EXPECT_GT(modelDecisions, 100 * fights);
  const double shadowDistance = HabitTally::overallDistance(script, shadowFights.tally);
  const double cpuDistance = HabitTally::overallDistance(script, cpuFights.tally);
  EXPECT_LT(shadowDistance, 0.3);
  EXPECT_LT(shadowDistance * 2, cpuDistance);
  EXPECT_GT(shadowFights.tally.share(fight::HabitRange::Far, HabitAction::Projectile),
            script.share(fight::HabitRange::Far, HabitAction::Projectile) / 2);
  // Whole-number form of 80 percent: 7 wins of 8 give 70 against 64 and go on, 6 give 60 and skip.
  // Only the win check depends on this; the likeness checks have already run. The Shadow itself
  // needs 60 percent, so 5 wins pass and 4 do not.
  if (scriptWins * 10 < fights * 8) GTEST_SKIP() << "the script no longer beats the CPU (" << scriptWins << " wins)";
  EXPECT_GE(shadowWins * 10, fights * 6) << shadowWins << " wins of " << fights;
}

// Where the profile has seen nothing, the normal CPU decides.
TEST(ShadowLogicTest, WithNothingLearntTheNormalCpuDecidesEverything) {
  const fight::FighterData& kaito = *shippedRoster().fighter(1);
  ShadowProfile empty;
  empty.hero = 1;
  const fight::FuzzyAiLogic cpu = cpuFor(kaito, fight::AiDifficulty::Hard);
  ShadowAiLogic shadow(empty, cpu, 9);
  Watched w;
  fight(
      w, kaito, kaito, 9, [&](fight::FightSim& s, int p) { return shadow.decide(s, p); },
      [&](fight::FightSim& s, int p) { return cpu.decide(s, p); });
  EXPECT_EQ(shadow.modelDecisions(), 0);
  EXPECT_GT(shadow.fallbackDecisions(), 100);
}

// A guard drawn against an attack is held through the whole blockstring,
// longer than the guard's own plan: every hit of a super is blocked.
TEST(ShadowLogicTest, AGuardIsHeldThroughABlockstring) {
  const fight::FighterData& kaito = *shippedRoster().fighter(1);
  ShadowProfile guard;
  guard.hero = 1;
  // Teaches nothing but Back in every pair of range and context, so whatever situation the Shadow
  // meets, guarding is all it has learnt.
  for (int r = 0; r < fight::kHabitRangeCount; ++r) {
    for (int c = 0; c < fight::kHabitContextCount; ++c) {
      for (int n = 0; n < 30; ++n) {
        guard.model.observe({static_cast<fight::HabitRange>(r), static_cast<fight::HabitContext>(c)},
                            HabitAction::Back);
      }
    }
  }
  ShadowAiLogic shadow(guard, fight::FuzzyAiLogic{}, 3);
  fight::FightSim sim(kaito, kaito, *shippedRoster().stage(1));
  sim.reset(3);
  // A copy: the changes below take effect only when restore() puts it back.
  fight::FightState s = sim.state();
  // The Shadow's back at the wall, so every blow reaches it.
  s.fighters[0].x = shippedRoster().stage(1)->left;
  s.fighters[1].x = s.fighters[0].x + 70;
  s.fighters[1].gauge = fight::kMaxGauge;
  for (auto& f : s.fighters) f.mode = fight::FighterMode::Idle;
  sim.restore(s);
  int blocks = 0, hits = 0;
  for (int i = 0; i < 90; ++i) {
    const fight::InputCommand c1 = shadow.decide(sim, 1);
    // Player 2 presses both punches at step 10 only, with the full gauge set above, and stays
    // neutral otherwise.
    sim.step(c1, i == 10 ? fight::makeCommand(0, 0, fight_test::LP | fight_test::HP) : fight::makeCommand(0, 0));
    for (const fight::SimEvent& e : sim.events()) {
      // Block and Hit events carry the attacker's number, so 2 counts the super's blows on the
      // Shadow.
      blocks += e.kind == fight::SimEventKind::Block && e.player == 2;
      hits += e.kind == fight::SimEventKind::Hit && e.player == 2;
    }
  }
  EXPECT_EQ(hits, 0);
  // One block for each hit box of the super. No hits alone would also hold if the super had never
  // reached the Shadow.
  EXPECT_EQ(blocks, static_cast<int>(kaito.moves[static_cast<std::size_t>(kaito.superMove)].hitBoxes.size()));
}

}  // namespace
}  // namespace velkan
