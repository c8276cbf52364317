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

// Two AIs fight a whole match while the recorder collects their commands and the round controls.
// The replay is then saved, loaded and stepped again by hand without any AI. The simulation's hash
// is noted before each step of the first run, so a difference is pinned to the step where it first
// appears and not just seen in the final result.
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
  // The recorder is attached after the reset, and the seed and ids are filled in by hand above.
  // The replay needs all of them to rebuild the same starting state.
  sim.reset(recorded.seed);
  sim.setRecorder(&recorded);
  const fight::FuzzyAiLogic ai1(shippedRoster().ruleSet(24), fight::AiDifficulty::VeryHard,
                                fight::AiBehaviour::Aggressive);
  const fight::FuzzyAiLogic ai2(shippedRoster().ruleSet(52), fight::AiDifficulty::Hard, fight::AiBehaviour::Balanced);
  std::vector<std::uint64_t> hashes;
  // Wraps an AI as a player callback that also notes the hash. Both callbacks share one list, and
  // the note is taken only for player 2, so a step adds one entry and not two. Entry i is the
  // state before step i with the controls due before that step already applied, the same moment
  // the replay loop below compares.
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
  // Taken once the match is over, so it is the state after the last recorded step, the value
  // playInto has to arrive at.
  recorded.finalHash = sim.hash();
  // A second round and at least one control make sure that the round controls are replayed too,
  // not just the commands. The step counts must be equal because the loop below uses a replay
  // step's index to look up its hash.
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
  // Only the number of controls is compared here; their effect is checked by the hashes in the
  // loop below.
  EXPECT_EQ(loaded->ops.size(), recorded.ops.size());

  // A fresh simulation, stepped from the file alone, matches at every step.
  fight::FightSim again(*shippedRoster().fighter(loaded->fighter1), *shippedRoster().fighter(loaded->fighter2),
                        *shippedRoster().stage(loaded->stage));
  again.reset(loaded->seed);
  // Walks once through the controls alongside the steps, which relies on them being sorted by
  // beforeStep. Several may fall on the same step: with beforeStep 0, 0 and 90, the first two are
  // applied before step 0 and the third before step 90.
  std::size_t op = 0;
  for (std::size_t i = 0; i < loaded->steps.size(); ++i) {
    while (op < loaded->ops.size() && loaded->ops[op].beforeStep <= i) again.apply(loaded->ops[op++].op);
    // Compared after the controls and before the step, as in the recording. The assertion stops at
    // the first difference, because later steps would mostly differ just as a consequence of it.
    ASSERT_EQ(again.hash(), hashes[i]) << "before step " << i;
    again.step(loaded->steps[i].p1, loaded->steps[i].p2);
  }
  // This simulation has already been played to the end, so the check also holds playInto to
  // starting the fight over instead of continuing from the state it is given.
  EXPECT_EQ(loaded->playInto(again), loaded->finalHash);
}

// Nine directions times 32 button patterns (every combination of five bits) make 288 commands,
// each of which must come back unchanged.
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

// Each text must be refused with exactly the listed message, so a change of wording in the reader
// has to be made here too. Where a text has several faults, the message also fixes which check
// comes first: the one holding just a seed lacks fighters, stage and steps as well, yet the
// version is what must be reported.
TEST(ReplayTest, BrokenFilesAreRefusedWithAReason) {
  // A checksum takes 8 hex digits. Two steps with one each need 16, so 12 are refused; five steps
  // with one every 2 have 5 / 2 = 2 checksums, again 16 digits, so 8 are refused. The text
  // zzzzzzzz has the right length for one step and fails on its characters. Messages count steps
  // and controls from 1: in [4, 999999] the bad code is step 2.
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  } const cases[] = {
      {"not JSON", "{oops", "replay: not a JSON object (the file is damaged or not a replay)"},
      {"cut short", R"({"format": "velkan-replay", "version": 2, "seed": "1", "fighter1": 1, "steps": [1, 2)",
       "replay: not a JSON object (the file is damaged or not a replay)"},
      {"newer version",
       R"({"format": "velkan-replay", "version": 4, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay: format version 4 is newer than this game reads (up to 3); a newer Velkan made it"},
      {"version zero", R"({"version": 0, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay: unknown format version 0"},
      {"no version", R"({"seed": "1"})", "replay: not a replay file (no format version)"},
      {"another format", R"({"format": "savegame", "version": 2, "seed": "1"})",
       "replay: not a replay file (format is not \"velkan-replay\")"},
      {"checksums cut",
       R"({"format": "velkan-replay", "version": 2, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [4, 4], "stepHashes": "0000000a0000"})",
       "replay: damaged step checksums (12 digits for 2 steps)"},
      {"checksums cut, one every 2 steps",
       R"({"format": "velkan-replay", "version": 3, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [4, 4, 4, 4, 4], "hashEvery": 2, "stepHashes": "0000000a"})",
       "replay: damaged step checksums (8 digits for 5 steps, one every 2)"},
      {"checksum spacing zero",
       R"({"format": "velkan-replay", "version": 3, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "hashEvery": 0})",
       "replay: \"hashEvery\" must be a whole number of steps from 1 up (it is 0)"},
      {"checksum spacing negative",
       R"({"format": "velkan-replay", "version": 3, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "hashEvery": -30})",
       "replay: \"hashEvery\" must be a whole number of steps from 1 up (it is -30)"},
      {"checksum spacing as text",
       R"({"format": "velkan-replay", "version": 3, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "hashEvery": "30"})",
       "replay: \"hashEvery\" must be a whole number of steps from 1 up (it is \"30\")"},
      {"checksum spacing fractional",
       R"({"format": "velkan-replay", "version": 3, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "hashEvery": 1.5})",
       "replay: \"hashEvery\" must be a whole number of steps from 1 up (it is 1.5)"},
      {"checksums not hex",
       R"({"format": "velkan-replay", "version": 2, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [4], "stepHashes": "zzzzzzzz"})",
       "replay: damaged step checksums (8 digits for 1 steps)"},
      {"step code too large",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [4, 999999]})",
       "replay: step 2 is not a step code from 0 to 262143 (it is 999999)"},
      {"step code as text", R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": ["4"]})",
       "replay: step 1 is not a step code from 0 to 262143 (it is \"4\")"},
      {"steps not a list", R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": 4})",
       "replay: \"steps\" must be a list of step codes (it is 4)"},
      {"seed as a number", R"({"version": 1, "seed": 1, "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay: \"seed\" must be a whole number from 0 to 18446744073709551615 written as text (it is 1)"},
      {"seed past 64 bits",
       R"({"version": 1, "seed": "18446744073709551616", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay: \"seed\" must be a whole number from 0 to 18446744073709551615 written as text (it is "
       "\"18446744073709551616\")"},
      {"final checksum not a number",
       R"({"version": 1, "seed": "1", "finalHash": "12ab", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay: \"finalHash\" must be a whole number from 0 to 18446744073709551615 written as text (it is \"12ab\")"},
      {"fighter as text", R"({"version": 1, "seed": "1", "fighter1": "1", "fighter2": 2, "stage": 1, "steps": []})",
       "replay: \"fighter1\" must be a whole number from -2147483648 to 2147483647 (it is \"1\")"},
      {"no stage", R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "steps": []})",
       "replay: \"stage\" is missing"},
      {"description of the wrong type",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "info": {"date": 20261225}})",
       "replay: \"info.date\" must be a text (it is 20261225)"},
      {"rounds won cut",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "info": {"roundsWon": [2]}})",
       "replay: \"info.roundsWon\" must be a list of two whole numbers (it is [2])"},
      {"control flag as a number",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "ops": [{"before": 0, "kind": "StopMoves", "flag": 1}]})",
       "replay: \"control 1 flag\" must be true or false (it is 1)"},
      {"control without a kind",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "ops": [{"before": 0}]})",
       "replay: \"control 1 kind\" is missing"},
      {"control for player 300",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "ops": [{"before": 0, "kind": "StopMoves", "player": 300}]})",
       "replay: \"control 1 player\" must be a whole number from 0 to 255 (it is 300)"},
      {"checksums as a number",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "stepHashes": 7})",
       "replay: \"stepHashes\" must be a text (it is 7)"},
      {"unknown control",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "ops": [{"before": 0, "kind": "Explode"}]})",
       "replay: unknown control \"Explode\""},
      {"controls out of order",
       R"({"version": 1, "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [], "ops": [{"before": 5, "kind": "StopMoves"}, {"before": 2, "kind": "StopMoves"}]})",
       "replay: controls out of order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that each case starts with an empty message and cannot match one
    // left by the case before.
    std::string error;
    EXPECT_FALSE(Replay::fromText(c.text, error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  test_support::TempDir dir;
  // A file read from disk is named in front of what is wrong with it.
  std::ofstream(dir / "damaged.replay") << R"({"version": 1, "seed": "7", "fighter1": 1})";
  // The stream above is a temporary, destroyed at the end of its statement, so the text is flushed
  // and the file closed before load opens it.
  EXPECT_FALSE(Replay::load(dir / "damaged.replay", error));
  // The stage and the steps are absent too; only the first missing field is reported.
  EXPECT_EQ(error, "replay " + (dir / "damaged.replay").string() + ": \"fighter2\" is missing");
  EXPECT_FALSE(Replay::load(dir / "missing.replay", error));
  EXPECT_EQ(error, "replay: cannot read " + (dir / "missing.replay").string() + ": No such file or directory");
  // On Linux a directory can be opened for reading and fails only at the read itself, so this
  // covers a different failure from the absent file above.
  std::filesystem::create_directory(dir / "folder.replay");
  EXPECT_FALSE(Replay::load(dir / "folder.replay", error));
  EXPECT_EQ(error, "replay: cannot read " + (dir / "folder.replay").string() + ": Is a directory");
}

// A short recorded bare match between two AIs, without checksums.
Replay recordedMatch() {
  const fight::FighterData& a = *shippedRoster().fighter(3);
  const fight::FighterData& b = *shippedRoster().fighter(7);
  fight::FightSim sim(a, b, *shippedRoster().stage(4));
  Replay r;
  r.seed = 77;
  r.fighter1 = a.id;
  r.fighter2 = b.id;
  r.stage = 4;
  sim.reset(r.seed);
  sim.setRecorder(&r);
  // One AI object serves both sides; decide is given the player number and answers for that
  // fighter.
  const fight::FuzzyAiLogic ai(shippedRoster().ruleSet(24), fight::AiDifficulty::VeryHard, fight::AiBehaviour::Balanced);
  fight::BareMatchOptions options;
  options.roundSteps = 600;
  fight::BareMatch(sim, options)
      .run([&](fight::FightSim& s, int p) { return ai.decide(s, p); },
           [&](fight::FightSim& s, int p) { return ai.decide(s, p); });
  sim.setRecorder(nullptr);
  r.finalHash = sim.hash();
  return r;
}

// Looks up fighters and stage by the ids stored in the replay. The simulation is not reset here,
// and the callers do not reset it either: they hand it straight to a Cursor or to playInto.
fight::FightSim simFor(const Replay& r) {
  return fight::FightSim(*shippedRoster().fighter(r.fighter1), *shippedRoster().fighter(r.fighter2),
                         *shippedRoster().stage(r.stage));
}

// The checksums a recording keeps with one every `every` steps, as the
// recording simulation would have hashed them: after each step where
// hashDue().
void storeHashes(Replay& r, std::uint32_t every) {
  // The copy is emptied and refilled step by step because hashDue judges by the steps recorded so
  // far. The replay under the cursor stays untouched until the loop is done.
  Replay growing = r;
  growing.hashEvery = every;
  growing.steps.clear();
  growing.stepHashes.clear();
  fight::FightSim sim = simFor(r);
  Replay::Cursor cursor(r, sim);
  while (cursor.stepOnce()) {
    // After stepOnce, stepIndex counts the steps played, so the one just played is at stepIndex -
    // 1. It is added before hashDue is asked: with a spacing of 7, the first checksum is due once
    // the seventh step is in the list.
    growing.steps.push_back(r.steps[cursor.stepIndex() - 1]);
    if (growing.hashDue()) growing.recordHash(sim.hash());
  }
  // The spacing and the checksums belong together: the spacing tells which step each checksum
  // stands for.
  r.hashEvery = every;
  r.stepHashes = growing.stepHashes;
}

// The first step (1-based) after which a fresh simulation's checksum
// disagrees with the stored one; 0 when none does.
std::size_t firstMismatch(const Replay& r) {
  fight::FightSim sim = simFor(r);
  Replay::Cursor cursor(r, sim);
  while (cursor.stepOnce()) {
    // A step without a stored checksum counts as agreeing, so with a wider spacing a difference
    // surfaces only at the next stored one.
    if (!cursor.lastStepAgrees()) return cursor.stepIndex();
  }
  return 0;
}

// The file as a build before checksum spacing wrote it: version 2, no
// "hashEvery", a checksum after every step.
std::string asVersionTwo(const Replay& r) {
  // Only fitting for a replay stored with a spacing of 1, because a file without the key is read
  // as having a checksum after every step.
  nlohmann::json doc = nlohmann::json::parse(r.toText());
  doc.erase("hashEvery");
  doc["version"] = 2;
  return doc.dump();
}

TEST(ReplayTest, ADivergenceIsCaughtAtTheFirstStoredChecksumAfterIt) {
  const Replay match = recordedMatch();
  ASSERT_GT(match.steps.size(), 400u);
  // The catching step is (changedFrom / every + 1) * every in whole numbers. Index 179 is step
  // 180, itself a multiple of 30, and is caught there; index 180 is step 181 and has to wait for
  // 210. With a spacing of 7, index 150 gives (21 + 1) * 7 = 154.
  struct Case {
    const char* name;
    std::uint32_t every;
    bool versionTwoFile;
    std::size_t changedFrom;  // 0-based index of the first altered step
    std::size_t caughtAfter;  // 1-based step whose checksum first differs
  } const cases[] = {
      {"old file, every step", 1, true, 150, 151},
      {"every step", 1, false, 150, 151},
      {"every 30, changed on a checksum step", 30, false, 179, 180},
      {"every 30, changed just after one", 30, false, 180, 210},
      {"every 7", 7, false, 150, 154},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r = match;
    storeHashes(r, c.every);
    // Whole-number division: steps after the last full interval have no checksum and are covered
    // by finalHash alone.
    EXPECT_EQ(r.stepHashes.size(), r.steps.size() / c.every);
    std::string error;
    const std::optional<Replay> loaded = Replay::fromText(c.versionTwoFile ? asVersionTwo(r) : r.toText(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->hashEvery, c.every);
    EXPECT_EQ(loaded->stepHashes, r.stepHashes);
    // The unaltered replay must agree everywhere first; otherwise a mismatch found further down
    // would prove nothing about the change.
    EXPECT_EQ(firstMismatch(*loaded), 0u);
    fight::FightSim sim = simFor(*loaded);
    EXPECT_EQ(loaded->playInto(sim), loaded->finalHash);

    // Player 1 presses something else from that step on.
    Replay diverged = *loaded;
    for (std::size_t i = c.changedFrom; i < diverged.steps.size(); ++i) {
      InputCommand& p1 = diverged.steps[i].p1;
      // The second choice is for steps that already hold the first command, so that every step
      // from here on really differs.
      p1 = p1 == cmd(0, -1, HK) ? cmd(0, 1) : cmd(0, -1, HK);
    }
    EXPECT_EQ(firstMismatch(diverged), c.caughtAfter);
    EXPECT_LE(c.caughtAfter, c.changedFrom + c.every) << "caught within hashEvery steps";
  }
}

// With a checksum every InputHistory::kSteps steps (as the battle records),
// each command is still in the hashed input history at some stored
// checksum: a single changed command is caught even when the fight never
// feels it, wherever it falls between two checksums.
TEST(ReplayTest, OneChangedCommandIsCaughtWithinTheInputHistoryLength) {
  constexpr auto kEvery = static_cast<std::uint32_t>(fight::InputHistory::kSteps);
  Replay match = recordedMatch();
  storeHashes(match, kEvery);
  // As many neighbouring positions as the spacing is long, so every offset between two checksums
  // is tried once.
  for (std::size_t changed = 150; changed < 150 + kEvery; ++changed) {
    SCOPED_TRACE(changed);
    Replay r = match;
    InputCommand& p1 = r.steps[changed].p1;
    p1 = p1 == cmd(0, 0, LP) ? cmd(0, 0, LK) : cmd(0, 0, LP);
    const std::size_t caught = firstMismatch(r);
    // The index is 0-based and the result 1-based, so the earliest possible catch is changed + 1.
    // A change that goes unnoticed returns 0 and fails here as well.
    EXPECT_GT(caught, changed);
    EXPECT_LE(caught, changed + kEvery);
  }
}

TEST(ReplayTest, AChecksumSpacingOfZeroReadsAsEveryStepAndSavesAsOne) {
  Replay r;
  r.steps.resize(3);
  r.hashEvery = 0;  // set by hand: a file saying 0 would not load again
  // A spacing of zero needs its own treatment, since a remainder by zero is undefined. hashDue
  // only answers the question and stores nothing, so the replay saved below has three steps and no
  // checksums, which the reader accepts.
  EXPECT_TRUE(r.hashDue());
  std::string error;
  const std::optional<Replay> loaded = Replay::fromText(r.toText(), error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->hashEvery, 1u);
}

TEST(ReplayTest, SavingReplacesTheWholeFileOrSaysWhyNot) {
  test_support::TempDir dir;
  // The longer replay is saved first, so that any of its text left behind the shorter one would
  // show in the comparison.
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
  // The message names the path the caller asked for, not the temporary one.
  EXPECT_EQ(error, "replay: cannot write " + nowhere.string() + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder")) << "no folder is made on the way";
}

}  // namespace
}  // namespace fight_test
