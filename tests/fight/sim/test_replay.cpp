// Replays: a recorded fight (seed, both players' commands and the round
// controls) saved to a file plays again exactly; broken files are refused
// with a clear error.
#include "tests/fight/test_sim_fixture.h"

#include "fight/sim/bare_match.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/sim/replay.h"
#include "tests/support/temp_dir.h"

namespace fight_test {
namespace {

using fight::Replay;

TEST(ReplayTest, RecordedMatchPlaysAgainExactlyFromItsFile) {
  const fight::FighterData& a = *shippedRoster().fighter(3);
  const fight::FighterData& b = *shippedRoster().fighter(7);
  const fight::StageData& stage = *shippedRoster().stage(4);
  fight::FightSim sim(a, b, stage);
  Replay recorded;
  recorded.seed = 2024;
  recorded.fighter1 = a.id;
  recorded.fighter2 = b.id;
  recorded.stage = stage.id;
  sim.reset(recorded.seed);
  sim.setRecorder(&recorded);
  const fight::FuzzyAiLogic ai1(shippedRoster().ruleSet(24), fight::AiDifficulty::VeryHard,
                                fight::AiBehaviour::Aggressive);
  const fight::FuzzyAiLogic ai2(shippedRoster().ruleSet(52), fight::AiDifficulty::Hard, fight::AiBehaviour::Balanced);
  std::vector<std::uint64_t> hashes;
  auto drive = [&](const fight::FuzzyAiLogic& ai) {
    return [&](fight::FightSim& s, int p) {
      if (p == 2) hashes.push_back(s.hash());
      return ai.decide(s, p);
    };
  };
  fight::BareMatchOptions options;
  options.roundSteps = 1200;
  const fight::BareMatchResult result = fight::BareMatch(sim, options).run(drive(ai1), drive(ai2));
  sim.setRecorder(nullptr);
  recorded.finalHash = sim.hash();
  ASSERT_GE(result.rounds, 2);
  ASSERT_EQ(recorded.steps.size(), result.steps);
  ASSERT_FALSE(recorded.ops.empty());

  test_support::TempDir dir;
  std::string error;
  ASSERT_TRUE(recorded.save(dir / "fight.replay", error)) << error;
  const auto loaded = Replay::load(dir / "fight.replay", error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->seed, recorded.seed);
  EXPECT_EQ(loaded->fighter1, a.id);
  EXPECT_EQ(loaded->fighter2, b.id);
  EXPECT_EQ(loaded->stage, stage.id);
  EXPECT_EQ(loaded->ops.size(), recorded.ops.size());

  // A fresh simulation, stepped from the file alone, matches at every step.
  fight::FightSim again(*shippedRoster().fighter(loaded->fighter1), *shippedRoster().fighter(loaded->fighter2),
                        *shippedRoster().stage(loaded->stage));
  again.reset(loaded->seed);
  std::size_t op = 0;
  for (std::size_t i = 0; i < loaded->steps.size(); ++i) {
    while (op < loaded->ops.size() && loaded->ops[op].beforeStep <= i) again.apply(loaded->ops[op++].op);
    ASSERT_EQ(again.hash(), hashes[i]) << "before step " << i;
    again.step(loaded->steps[i].p1, loaded->steps[i].p2);
  }
  EXPECT_EQ(loaded->playInto(again), loaded->finalHash);
}

TEST(ReplayTest, CommandsSurviveTheirEncoding) {
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      for (int buttons = 0; buttons < 32; ++buttons) {
        const InputCommand c = cmd(x, y, static_cast<std::uint8_t>(buttons));
        EXPECT_EQ(InputCommand::decode(c.encode()), c);
      }
    }
  }
}

TEST(ReplayTest, BrokenFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  } const cases[] = {
      {"not JSON", "{oops", "replay: not a JSON object (the file is damaged or not a replay)"},
      {"cut short", R"({"format": "velkan-replay", "version": 2, "seed": "1", "fighter1": 1, "steps": [1, 2)",
       "replay: not a JSON object (the file is damaged or not a replay)"},
      {"newer version",
       R"({"format": "velkan-replay", "version": 3, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay: format version 3 is newer than this game reads (up to 2); a newer Velkan made it"},
      {"version zero", R"({"version": 0, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay: unknown format version 0"},
      {"no version", R"({"seed": "1"})", "replay: not a replay file (no format version)"},
      {"another format", R"({"format": "savegame", "version": 2, "seed": "1"})",
       "replay: not a replay file (format is not \"velkan-replay\")"},
      {"checksums cut",
       R"({"format": "velkan-replay", "version": 2, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [4, 4], "stepHashes": "0000000a0000"})",
       "replay: damaged step checksums (12 digits for 2 steps)"},
      {"checksums not hex",
       R"({"format": "velkan-replay", "version": 2, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [4], "stepHashes": "zzzzzzzz"})",
       "replay: damaged step checksums (8 digits for 1 steps)"},
      {"step code too large",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [999999]})",
       "replay: step code out of range"},
      {"unknown control",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "ops": [{"before": 0, "kind": "Explode"}]})",
       "replay: unknown control \"Explode\""},
      {"controls out of order",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "ops": [{"before": 5, "kind": "StopMoves"}, {"before": 2, "kind": "StopMoves"}]})",
       "replay: controls out of order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Replay::fromText(c.text, error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(Replay::fromText(R"({"version": 1, "fighter1": 1})", error));
  EXPECT_EQ(error.rfind("replay: ", 0), 0u);
  test_support::TempDir dir;
  EXPECT_FALSE(Replay::load(dir / "missing.replay", error));
  EXPECT_EQ(error, "replay: cannot read " + (dir / "missing.replay").string() + ": No such file or directory");
  std::filesystem::create_directory(dir / "folder.replay");
  EXPECT_FALSE(Replay::load(dir / "folder.replay", error));
  EXPECT_EQ(error, "replay: cannot read " + (dir / "folder.replay").string() + ": Is a directory");
}

TEST(ReplayTest, SavingReplacesTheWholeFileOrSaysWhyNot) {
  test_support::TempDir dir;
  Replay longer;
  longer.seed = 7;
  longer.steps.resize(400);
  Replay shorter;
  shorter.seed = 8;
  shorter.steps.resize(3);
  std::string error;
  ASSERT_TRUE(longer.save(dir / "fight.replay", error)) << error;
  ASSERT_TRUE(shorter.save(dir / "fight.replay", error)) << error;
  EXPECT_EQ(test_support::readFile(dir / "fight.replay"), shorter.toText());
  EXPECT_FALSE(std::filesystem::exists(dir / "fight.replay.tmp"));

  const std::filesystem::path nowhere = dir / "no-such-folder" / "fight.replay";
  EXPECT_FALSE(shorter.save(nowhere, error));
  EXPECT_EQ(error, "replay: cannot write " + nowhere.string() + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder")) << "no folder is made on the way";
}

}  // namespace
}  // namespace fight_test
