/*
 * Plays three series of fights against one opponent and compares what player 1 did in each. The
 * scripted series comes first because its replays are what the profile is trained from; the
 * trained and the plain player then meet the opponent on a second set of seeds. All fights go
 * through play(), which resets the one shared sim, runs the match and adds player 1's actions to
 * the tally of that series. The tallies end as shares and distances in a single JSON object.
 */
#include "shadow_run.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/ai/opponent_model.h"
#include "fight/records/roster.h"
#include "fight/sim/bare_match.h"
#include "fight/sim/input_script.h"
#include "fight/sim/replay.h"
#include "game/battle/habit_tally.h"
#include "game/battle/shadow_ai_logic.h"
#include "game/battle/shadow_profile.h"

namespace {

using fight::kHabitActionCount;
using fight::kHabitRangeCount;

nlohmann::ordered_json shares(const velkan::HabitTally& t) {
  // Indexed by the HabitRange value, so the names must keep that order and number
  // kHabitRangeCount.
  static const char* names[] = {"close", "mid", "far"};
  nlohmann::ordered_json out;
  for (int r = 0; r < kHabitRangeCount; ++r) {
    nlohmann::ordered_json row;
    for (int a = 0; a < kHabitActionCount; ++a) {
      const double share = t.share(static_cast<fight::HabitRange>(r), static_cast<fight::HabitAction>(a));
      // Actions with no share are left out, and a range without any prints as null, since its row
      // never gets a key. Shares are rounded to three decimals: 0.6667 becomes 0.667.
      if (share > 0)
        row[std::string(fight::habitActionName(static_cast<fight::HabitAction>(a)))] = std::round(share * 1000) / 1000;
    }
    out[names[r]] = row;
  }
  return out;
}

fight::FuzzyAiLogic aiFor(const fight::Roster& roster, const fight::FighterData& f, int difficulty) {
  // Only the fighter's first instruction set is used, so the list must not be empty.
  const fight::AiInstructionSet& set = f.ai.front();
  return fight::FuzzyAiLogic(roster.ruleSet(set.rules), static_cast<fight::AiDifficulty>(difficulty),
                             static_cast<fight::AiBehaviour>(set.behaviour));
}

using Driver = std::function<fight::InputCommand(fight::FightSim&, int)>;

// One fight from `seed`; player 1's actions into `tally`, the commands into
// `replay` when given. Returns the winner.
int play(fight::FightSim& sim, std::uint64_t seed, const Driver& one, const Driver& two, velkan::HabitTally& tally,
         fight::Replay* replay) {
  // The sim outlives the caller's Replay, so the recorder is attached for this fight only and
  // detached after it; otherwise the sim would keep a pointer to an object that is gone.
  if (replay != nullptr) sim.setRecorder(replay);
  sim.reset(seed);
  fight::FightState before = sim.state();
  const Driver watched = [&](fight::FightSim& s, int p) {
    // Called each time player 1 is asked for a command, this compares the state at the previous
    // call with the present one. The tally is updated before the driver decides, and the copy in
    // before then moves on.
    tally.watch(before, s.state(), s.data(1), 1);
    before = s.state();
    return one(s, p);
  };
  const int winner = fight::BareMatch(sim, {}).run(watched, two).winner;
  sim.setRecorder(nullptr);
  return winner;
}

// Consecutive base seeds lie 1000003 apart, so their fights share no seed in runs shorter than
// that: base 1 and fight 2 give 1000005. Overflow wraps, as the type is unsigned.
std::uint64_t fightSeed(std::uint64_t seed, int i) { return seed * 1000003ULL + static_cast<std::uint64_t>(i); }

}  // namespace

int runShadowMeasure(const ShadowRunOptions& o) {
  std::vector<std::string> problems;
  std::optional<fight::InputScript> script = fight::InputScript::load(o.script, problems);
  const fight::Roster roster =
      fight::Roster::load(engine::Resources::resolveAssetsDir(
                              o.assets.empty() ? std::nullopt : std::optional<std::filesystem::path>(o.assets)),
                          problems);
  // These point to the roster's own entries, and a null means the id is unknown. All lookups are
  // made before giving up, so one start reports script, roster and stage problems together.
  const fight::FighterData* one = roster.fighter(o.p1);
  const fight::FighterData* two = roster.fighter(o.p2);
  const fight::StageData* stage = roster.stage(o.stage);
  if (!one || !two)
    problems.push_back("--shadow-script: no hero " + std::to_string(!one ? o.p1 : o.p2) + " in the roster");
  if (!stage) problems.push_back("--shadow-script: no stage " + std::to_string(o.stage) + " in the roster");
  for (const std::string& p : problems) std::cerr << "velkan-sim: " << p << "\n";
  if (!problems.empty() || !script) return 2;

  fight::FightSim sim(*one, *two, *stage);
  const fight::FuzzyAiLogic opponent = aiFor(roster, *two, o.difficulty);
  // The same opponent serves all three series, so only player 1 differs between them.
  const Driver cpu = [&](fight::FightSim& s, int p) { return opponent.decide(s, p); };

  // The script's fights, kept as replays.
  velkan::HabitTally scriptTally, shadowTally, plainTally;
  std::vector<fight::Replay> replays;
  int scriptWins = 0;
  for (int i = 0; i < o.fights; ++i) {
    fight::Replay r;
    r.seed = fightSeed(o.seed, i);
    r.fighter1 = o.p1;
    r.fighter2 = o.p2;
    r.stage = o.stage;
    r.info.mode = "free";
    // One script object serves every fight, so it has to go back to its start each time.
    script->rewind();
    const Driver scripted = [&](fight::FightSim& s, int p) { return script->next(s.fighter(p).facing); };
    // The comparison adds 1 when player 1 won and 0 for any other result.
    scriptWins += play(sim, r.seed, scripted, cpu, scriptTally, &r) == 1;
    replays.insert(replays.begin(), std::move(r));  // newest first, as the archive lists them
  }
  const std::optional<velkan::ShadowProfile> profile = velkan::ShadowTrainer::train(replays, roster);
  if (!profile) {
    std::cerr << "velkan-sim: --shadow-script: no replay to train from\n";
    return 2;
  }

  // The Shadow and the plain AI against the same opponent, on fresh seeds.
  int shadowWins = 0, plainWins = 0, modelDecisions = 0, fallbackDecisions = 0;
  const fight::FuzzyAiLogic plain = aiFor(roster, *one, o.difficulty);
  for (int i = 0; i < o.fights; ++i) {
    // The offset keeps these fights apart from those learnt from: with seed 1, fight 0 used
    // 1000003 in the script's series and uses 7920023760 here. Both players below get the same
    // seed, so their results compare fight by fight.
    const std::uint64_t seed = fightSeed(o.seed + 7919, i);
    // Made anew for each fight, so its decision counts cover that fight alone and are added to the
    // totals before it goes.
    velkan::ShadowAiLogic shadow(*profile, plain, seed);
    shadowWins +=
        play(
            sim, seed, [&](fight::FightSim& s, int p) { return shadow.decide(s, p); }, cpu, shadowTally, nullptr) == 1;
    modelDecisions += shadow.modelDecisions();
    fallbackDecisions += shadow.fallbackDecisions();
    plainWins +=
        play(
            sim, seed, [&](fight::FightSim& s, int p) { return plain.decide(s, p); }, cpu, plainTally, nullptr) == 1;
  }

  nlohmann::ordered_json out;
  out["fights"] = o.fights;
  out["p1"] = o.p1;
  out["p2"] = o.p2;
  out["difficulty"] = o.difficulty;
  out["replays_learnt"] = profile->replays;
  out["script_wins"] = scriptWins;
  out["shadow_wins"] = shadowWins;
  out["plain_ai_wins"] = plainWins;
  out["shadow_model_decisions"] = modelDecisions;
  out["shadow_fallback_decisions"] = fallbackDecisions;
  // Rounded to three decimals like the shares. Both distances are taken from the script's tally,
  // so they can be compared directly.
  out["distance_shadow_to_script"] =
      std::round(velkan::HabitTally::overallDistance(scriptTally, shadowTally) * 1000) / 1000;
  out["distance_plain_ai_to_script"] =
      std::round(velkan::HabitTally::overallDistance(scriptTally, plainTally) * 1000) / 1000;
  out["script_by_range"] = shares(scriptTally);
  out["shadow_by_range"] = shares(shadowTally);
  out["plain_ai_by_range"] = shares(plainTally);
  std::cout << out.dump() << std::endl;
  return 0;
}
