/*
 * Plays complete fights headless in an App of its own and sums their outcomes into a summary that
 * can be written as JSON and partly read back. A run starts the game's long-lived controllers,
 * settles heroes, stage and difficulties, then for each fight writes that choice into the global
 * fight state, loads the battle scene and steps frames until the battle is complete or its step
 * limit is reached. Round events are tallied while the frames run; winner and stars are read
 * afterwards. The problem list is shared by these stages: once it has an entry no further fight is
 * set up, and its entries are logged before the App goes away.
 */
#include "game/battle/battle_sim_runner.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/clocks.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/null_renderer.h"
#include "engine/prefs.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/session/fight_session.h"
#include "fight/session/fighter_controller.h"
#include "fight/session/player_controller.h"
#include "fight/session/scripted_input_controller.h"
#include "game/ads/ad_controller.h"
#include "game/battle/battle_autopilot.h"
#include "game/battle/velkan_battle.h"
#include "game/battle/velkan_battle_scene.h"
#include "game/config/velkan_game_config.h"
#include "game/data/db_controller.h"
#include "game/data/game_stores.h"
#include "game/network/booking_controller.h"
#include "game/services/event_controller.h"
#include "game/services/sound_controller.h"

namespace velkan {

// Stage numbers count from 1 and difficulties from 0, which is how setUpFight() checks them.
struct BattleSimRunner::Setup {
  std::int32_t p1 = 1;
  std::int32_t p2 = 2;
  std::int32_t stage = 1;
  std::int32_t difficulty = 4;
  std::int32_t p1Difficulty = 4;
};

namespace {

// A long-lived controller on a root of its own that survives scene loads.
template <class Controller>
void addController(engine::App& app, const char* name) {
  engine::GameObject& root = app.createObject(name);
  root.setSurviveSceneLoad(true);
  root.addComponent<Controller>();
}

// Counts the calling thread's processor time only, so work done on other threads is not in it. A
// single reading means little; run() uses the difference of two.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

// Turns the fight into a one-fight summary and merges that, so the summing rules live in merge()
// alone. A winner of 2 raises wins[1]; a winner other than 1 or 2 counts as abandoned. The fight
// itself is kept here, because merge() does not carry results over.
void BattleSimSummary::add(const BattleSimFight& fight) {
  BattleSimSummary one;
  one.fights = 1;
  if (fight.winner == 1 || fight.winner == 2)
    one.wins[fight.winner - 1] = 1;
  else
    one.abandoned = 1;
  one.knockouts = fight.knockouts;
  one.timeOvers = fight.timeOvers;
  one.draws = fight.draws;
  one.steps = fight.steps;
  one.players[0] = fight.players[0];
  one.players[1] = fight.players[1];
  merge(one);
  results.push_back(fight);
}

// Adds up the counters and player totals only. Level, single results, matrix, worker count and
// times stay as they are in this summary, so a caller joining several has to set those itself.
void BattleSimSummary::merge(const BattleSimSummary& other) {
  fights += other.fights;
  wins[0] += other.wins[0];
  wins[1] += other.wins[1];
  knockouts += other.knockouts;
  timeOvers += other.timeOvers;
  draws += other.draws;
  abandoned += other.abandoned;
  steps += other.steps;
  players[0].add(other.players[0]);
  players[1].add(other.players[1]);
}

namespace {

// The JSON's longest combo back as a record: its damage out of a life of
// 10,000, so that comparing damage compares the shares and playersJson()
// writes the same two-decimal figure again.
constexpr std::int32_t kComboLife = 10000;

// Leaves out untouched when the key is missing or its value is not an integer (3.0 is refused
// too), so a caller's preset zero stands after a failure.
bool readCount(const nlohmann::json& j, const char* key, std::int64_t& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  out = it->get<std::int64_t>();
  return true;
}

// May leave p half filled when it returns false; fromJson() then drops the whole summary, so the
// partial record is never seen.
bool readPlayer(const nlohmann::json& j, fight::PlayerStats& p) {
  if (!j.is_object()) return false;
  std::int64_t v[6] = {};
  const char* keys[] = {"hits", "blocked", "throws", "techs", "counter_hits", "supers"};
  for (int i = 0; i < 6; ++i)
    if (!readCount(j, keys[i], v[i])) return false;
  // The indexes follow the order of the names in keys, so a new count has to be added at the same
  // place in both.
  p.hits = static_cast<std::int32_t>(v[0]);
  p.blocked = static_cast<std::int32_t>(v[1]);
  p.throws = static_cast<std::int32_t>(v[2]);
  p.techs = static_cast<std::int32_t>(v[3]);
  p.counterHits = static_cast<std::int32_t>(v[4]);
  p.supers = static_cast<std::int32_t>(v[5]);
  const auto combo = j.find("longest_combo");
  std::int64_t hits = 0, comboSteps = 0;
  // The order matters: the iterator is tested before it is dereferenced, and damage_pct is known
  // to exist before the const operator[] reads it, which must not be used on a missing key.
  if (combo == j.end() || !readCount(*combo, "hits", hits) || !readCount(*combo, "steps", comboSteps) ||
      !combo->contains("damage_pct") || !(*combo)["damage_pct"].is_number())
    return false;
  p.longestCombo.hits = static_cast<std::int32_t>(hits);
  p.longestCombo.steps = static_cast<std::int32_t>(comboSteps);
  p.longestCombo.defenderLife = kComboLife;
  // The share becomes damage out of kComboLife: 23.45 percent gives 2345 of 10,000. The added half
  // rounds to the nearest integer, since a product landing just under 2345 would otherwise be cut
  // to 2344.
  p.longestCombo.damage = static_cast<std::int32_t>((*combo)["damage_pct"].get<double>() * 100.0 + 0.5);
  return true;
}

}  // namespace

// Restores the counts, wins and player totals. Level, stars, matrix and timing are not read, and
// results stays empty. On failure it returns nullopt and error names the first part that did not
// fit; on success error is left alone.
std::optional<BattleSimSummary> BattleSimSummary::fromJson(const nlohmann::json& j, std::string& error) {
  BattleSimSummary s;
  std::int64_t counts[6] = {};
  const char* keys[] = {"fights", "knockouts", "time_overs", "draws", "steps", "abandoned"};
  if (!j.is_object()) {
    error = "not a summary object";
    return std::nullopt;
  }
  // Every key is read, but a failure at index 5 is let through and leaves that count at zero.
  for (int i = 0; i < 6; ++i) {
    // "abandoned" is written only when some fight was.
    if (!readCount(j, keys[i], counts[i]) && i != 5) {
      error = std::string("no \"") + keys[i] + "\" count";
      return std::nullopt;
    }
  }
  const auto wins = j.find("wins");
  const auto players = j.find("players");
  // The array's size is checked before its elements are touched, and the || chain stops at the
  // first test that fails.
  if (wins == j.end() || !wins->is_array() || wins->size() != 2 || !(*wins)[0].is_number_integer() ||
      !(*wins)[1].is_number_integer()) {
    error = "no \"wins\" pair";
    return std::nullopt;
  }
  if (players == j.end() || !players->is_array() || players->size() != 2 || !readPlayer((*players)[0], s.players[0]) ||
      !readPlayer((*players)[1], s.players[1])) {
    error = "no \"players\" totals";
    return std::nullopt;
  }
  s.fights = static_cast<std::int32_t>(counts[0]);
  s.knockouts = static_cast<std::int32_t>(counts[1]);
  s.timeOvers = static_cast<std::int32_t>(counts[2]);
  s.draws = static_cast<std::int32_t>(counts[3]);
  s.steps = counts[4];
  s.abandoned = static_cast<std::int32_t>(counts[5]);
  s.wins[0] = (*wins)[0].get<std::int32_t>();
  s.wins[1] = (*wins)[1].get<std::int32_t>();
  return s;
}

// The ordered JSON type keeps keys in the order of insertion, so the order of these assignments is
// the order in the output. The list holds player 1 first.
nlohmann::ordered_json BattleSimSummary::playersJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const fight::PlayerStats& p : players) {
    nlohmann::ordered_json one;
    one["hits"] = p.hits;
    one["blocked"] = p.blocked;
    one["throws"] = p.throws;
    one["techs"] = p.techs;
    one["counter_hits"] = p.counterHits;
    one["supers"] = p.supers;
    nlohmann::ordered_json combo;
    combo["hits"] = p.longestCombo.hits;
    // Two decimals, so the figure reads the same on every machine.
    combo["damage_pct"] =
        static_cast<double>(static_cast<std::int64_t>(p.longestCombo.damagePercent() * 100.0 + 0.5)) / 100.0;
    combo["steps"] = p.longestCombo.steps;
    one["longest_combo"] = combo;
    list.push_back(one);
  }
  return list;
}

// Sections that do not apply are left out instead of written empty: abandoned without such a
// fight, level and stars outside a level run, the matrix without win rates, workers when none were
// set.
nlohmann::ordered_json BattleSimSummary::toJson() const {
  nlohmann::ordered_json out;
  out["fights"] = fights;
  out["wins"] = {wins[0], wins[1]};
  out["knockouts"] = knockouts;
  out["time_overs"] = timeOvers;
  out["draws"] = draws;
  out["steps"] = steps;
  if (abandoned > 0) out["abandoned"] = abandoned;
  out["players"] = playersJson();
  if (level > 0) {
    out["level"] = level;
    nlohmann::ordered_json stars = nlohmann::ordered_json::array();
    // One entry per fight, in the order the fights were added.
    for (const BattleSimFight& fight : results) stars.push_back(fight.stars);
    out["stars"] = stars;
  }
  if (!winRates.empty()) {
    nlohmann::ordered_json matrix;
    matrix["heroes"] = heroNames;
    matrix["win_rates"] = winRates;
    out["matrix"] = matrix;
  }
  nlohmann::ordered_json timing;
  timing["wall_ms"] = wallMs;
  // Both rates guard their divisor, so a run without fights or without measured time writes 0. For
  // example, 3000 steps in 500 ms give 3000 / 0.5 = 6000 steps per second.
  timing["ms_per_fight"] = fights > 0 ? wallMs / fights : 0.0;
  timing["steps_per_second"] = wallMs > 0.0 ? static_cast<double>(steps) / (wallMs / 1000.0) : 0.0;
  if (workers > 0) timing["workers"] = workers;
  out["timing"] = timing;
  return out;
}

BattleSimRunner::BattleSimRunner(BattleSimOptions options) : options_(std::move(options)) {}

BattleSimRunner::~BattleSimRunner() = default;

// Checks everything before writing anything, so one call can report several bad numbers and a
// refused setup leaves the global fight state unchanged. It also returns false when problems_
// already held an entry from an earlier stage.
bool BattleSimRunner::setUpFight(Setup& setup, std::int32_t p1, std::int32_t p2) {
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  fight::GlobalConfig& config = g.config;
  const auto heroes = static_cast<std::int32_t>(config.characters.size());
  const auto stages = static_cast<std::int32_t>(config.stages.size());
  if (p1 < 1 || p1 > heroes) problems_.push_back("no hero " + std::to_string(p1) + " for player 1");
  if (p2 < 1 || p2 > heroes) problems_.push_back("no hero " + std::to_string(p2) + " for player 2");
  if (setup.stage < 1 || setup.stage > stages) problems_.push_back("no stage " + std::to_string(setup.stage));
  for (std::int32_t d : {setup.difficulty, setup.p1Difficulty}) {
    if (d < 0 || d >= fight::kDifficultyLevelCount) problems_.push_back("no difficulty " + std::to_string(d));
  }
  if (!problems_.empty()) return false;
  // The options count heroes and stages from 1, the selection calls from 0: hero 3 is index 2.
  fight::FightMain::SetPlayerByIndex(1, p1 - 1);
  fight::FightMain::SetPlayerByIndex(2, p2 - 1);
  fight::FightMain::SetStageByIndex(setup.stage - 1);
  // Player 1 is not marked as CPU because the autopilot plays through that player's human input;
  // player 2 gets the battle's own AI.
  fight::FightMain::SetCPU(1, false);
  fight::FightMain::SetCPU(2, true);
  fight::FightMain::SetAIDifficulty(static_cast<fight::AIDifficultyLevel>(setup.difficulty));
  if (options_.level > 0) {
    g.gameMode = fight::GameMode::StoryMode;
    // Integer division takes the chapter from the level code: level 203 belongs to chapter 2.
    // chooseSetup() looks the chapter up by the same rule.
    g.currentChapter = options_.level / 100;
    g.currentLevelCode = options_.level;
  } else {
    g.gameMode = fight::GameMode::TrainingRoom;
  }
  return true;
}

namespace {

// Player 1's fuzzy AI plays at the fight's difficulty, or its script from the top.
void preparePlayer1(engine::App& app, const BattleSimOptions& options, std::int32_t difficulty) {
  engine::GameObject* pilot = app.findByName("Autopilot");
  BattleAutopilot* autopilot = pilot ? pilot->getComponent<BattleAutopilot>() : nullptr;
  if (!autopilot) return;
  autopilot->difficulty = static_cast<fight::AiDifficulty>(difficulty);
  autopilot->script = options.p1Script;
  // The autopilot outlives the scene and its script goes on from where it is, so each fight needs
  // the rewind to start with the first input.
  if (autopilot->script) autopilot->script->rewind();
}

// Counts a fight's knock-outs, time-overs and drawn rounds from the battle's
// events for as long as it lives.
class RoundTally {
 public:
  // The handlers hold this object and the result by reference, so both, and the battle, must
  // outlive the registration that the destructor ends.
  RoundTally(VelkanBattle& battle, BattleSimFight& result) : battle_(battle) {
    begin_ = battle.OnRoundBegins.add([this, &result](int) {
      // A draw shows only by a missing event: a new round begins although the one before never
      // reported an end. Begin, begin, end, begin counts one draw, at the second begin; the first
      // begin has no earlier round to judge.
      if (roundsBegun_ > 0 && !roundEnded_) ++result.draws;
      roundEnded_ = false;
      ++roundsBegun_;
    });
    end_ = battle.OnRoundEnds.add([this, &result](fight::CharacterInfo*, fight::CharacterInfo* loser) {
      roundEnded_ = true;
      const fight::FighterController* fighter = loser ? battle_.GetFighter(loser->playerNum) : nullptr;
      // A round can also end on time with life left, so only a loser at zero life or below counts
      // as knocked out. Without a loser or a fighter for it nothing is counted.
      if (fighter && fighter->currentLife() <= 0.0f) ++result.knockouts;
    });
    timeOver_ = battle.OnTimeOver.add([&result] { ++result.timeOvers; });
  }
  ~RoundTally() {
    battle_.OnRoundBegins.remove(begin_);
    battle_.OnRoundEnds.remove(end_);
    battle_.OnTimeOver.remove(timeOver_);
  }
  // A copy would remove the same handlers a second time, while the handlers would still point at
  // the original.
  RoundTally(const RoundTally&) = delete;
  RoundTally& operator=(const RoundTally&) = delete;

 private:
  VelkanBattle& battle_;
  bool roundEnded_ = false;
  int roundsBegun_ = 0;
  std::uint64_t begin_ = 0;
  std::uint64_t end_ = 0;
  std::uint64_t timeOver_ = 0;
};

// The winner, the rounds each won and the stars of a finished fight.
void readOutcome(const VelkanBattle& battle, BattleSimFight& result) {
  // No winner is recorded as 0, which add() books as abandoned.
  result.winner = battle._winner ? battle._winner->playerNum : 0;
  for (int player = 1; player <= 2; ++player) {
    if (const fight::FighterController* f = battle.GetFighter(player)) result.roundsWon[player - 1] = f->wonRounds();
  }
  // Stars are given only when player 1 wins: in story mode they come from the round results, in
  // other modes a win is worth 3.
  if (result.winner == 1) {
    result.stars = fight::FightGlobals::getInstance().gameMode == fight::GameMode::StoryMode
                       ? VelkanBattle::CalcStars(battle.roundsResult)
                       : 3;
  }
}

}  // namespace

// Expects setUpFight() to have succeeded, since the scene is built from the global selection.
// Without a driver it records a problem, which also ends the caller's loop.
BattleSimFight BattleSimRunner::fightOnce(const Setup& setup) {
  engine::App& app = engine::App::current();
  preparePlayer1(app, options_, setup.p1Difficulty);
  BattleSimFight result;
  app.loadScene(kBattleSceneName);
  app.stepFrame();
  // Looked up only after a frame was stepped following the scene load, and again for each fight,
  // because each load brings a new battle.
  VelkanBattle* battle = VelkanBattle::instance;
  if (!battle) {
    problems_.push_back("the battle scene has no driver");
    return result;
  }
  {
    const RoundTally tally(*battle, result);
    result.steps = playUntilComplete(app, *battle);
    // The statistics are copied before the outcome is checked, so an abandoned fight still adds
    // its hits and steps to the totals.
    if (const auto& session = fight::FightGlobals::getInstance().session) {
      result.players[0] = session->sim().stats().player(1);
      result.players[1] = session->sim().stats().player(2);
    }
  }
  // Reaching the step limit is no result: winner, rounds and stars keep their initial values.
  if (battle->gameState() != VelkanBattle::State::Complete) {
    engine::Log::warning("velkan-sim: a fight was abandoned after " + std::to_string(result.steps) + " steps");
    return result;
  }
  readOutcome(*battle, result);
  return result;
}

std::int64_t BattleSimRunner::playUntilComplete(engine::App& app, const VelkanBattle& battle) {
  fight::ScriptedInputController* p2Script = nullptr;
  if (options_.p2Script) {
    // Created anew for each fight and not marked to survive, unlike the autopilot, so it belongs
    // to the current scene only.
    p2Script = &app.createObject("ScriptedPlayer2").addComponent<fight::ScriptedInputController>();
    p2Script->setPlayer(2);
    p2Script->setScript(*options_.p2Script);
  }
  // The App's counter runs on across fights, so the fight's length is the difference from here. It
  // counts fixed steps, not frames, and the limit is tested between frames: with a limit of 1000
  // and 16 steps per frame, a fight can stop at 1008.
  const std::uint64_t firstStep = app.fixedStepCount();
  while (battle.gameState() != VelkanBattle::State::Complete &&
         static_cast<std::int64_t>(app.fixedStepCount() - firstStep) < options_.maxStepsPerFight) {
    // The battle gives player 2 its AI at its start: the script takes over.
    fight::PlayerController* seat = p2Script ? fight::FightMain::playerController(2) : nullptr;
    // Tested before each frame because the seat may not exist yet, or may hold the AI again; the
    // comparison avoids setting the script anew when it is already in place.
    if (seat && seat->cpuController() != p2Script) seat->setCpuController(p2Script);
    app.stepFrame();
  }
  return static_cast<std::int64_t>(app.fixedStepCount() - firstStep);
}

BattleSimSummary BattleSimRunner::run() {
  BattleSimSummary summary;
  summary.level = options_.level;
  problems_.clear();
  // An empty folder would make the App resolve the player's own data
  // directory, and simulated fights must never land in a real profile.
  if (options_.dataDir.empty()) {
    // Logged right here, since this return skips the loop that logs problems at the end.
    problems_.push_back("no data directory given");
    engine::Log::error("velkan-sim: " + problems_.back());
    return summary;
  }
  {
    engine::AppOptions appOptions;
    appOptions.dataDir = options_.dataDir;
    appOptions.assetsDir = options_.assetsDir;
    appOptions.seed = options_.seed;
    appOptions.headless = true;
    // One frame lasts a whole number of fixed steps: a stepsPerFrame of 4 advances four steps per
    // frame, and zero or less is treated as 1 so that time moves on.
    appOptions.headlessFrameSeconds = appOptions.fixedStepSeconds * std::max(1, options_.stepsPerFrame);
    engine::App app(std::move(appOptions));
    // Nobody looks at a simulated fight: nothing is drawn.
    app.setRenderer(std::make_unique<engine::NullRenderer>(engine::NullRenderer::Mode::Discard));
    startGame(app);
    std::int32_t p1 = 1;
    std::int32_t p2 = 2;
    Setup setup = chooseSetup(app, p1, p2);

    // The clocks start after the controllers and assets are up, so the times cover the fights and
    // their scene loads, not the start of the game.
    const std::int64_t wallStart = engine::Clocks::systemLocalMicros();
    const double cpuStart = threadCpuMs();
    if (problems_.empty() && options_.matrix) {
      fightMatrix(setup, summary);
    } else if (problems_.empty()) {
      // setUpFight() sits in the loop condition so that the global selection is written afresh
      // before each fight and a problem from the previous one ends the run.
      for (std::int32_t i = 0; i < options_.fights && setUpFight(setup, p1, p2); ++i) summary.add(fightOnce(setup));
    }
    summary.wallMs = static_cast<double>(engine::Clocks::systemLocalMicros() - wallStart) / 1000.0;
    summary.cpuMs = threadCpuMs() - cpuStart;
    for (const std::string& problem : problems_) engine::Log::error("velkan-sim: " + problem);
  }
  return summary;
}

void BattleSimRunner::startGame(engine::App& app) {
  app.registerScene(kBattleSceneName, [](engine::App& a) { buildVelkanBattleScene(a); });

  // The long-lived controllers a fight talks to, then the stores.
  addController<VelkanGameConfig>(app, "VelkanGameConfig");
  addController<DBController>(app, "DBController");
  addController<BookingController>(app, "BookingController");
  // Ads only matter to a stored attempt (its interstitial statistic);
  // free fights run without the ad network's thread.
  if (options_.level > 0) addController<AdController>(app, "AdController");
  addController<EventController>(app, "EventController");
  addController<SoundController>(app, "SoundController");
  startGameStores();
  engine::GameObject& pilot = app.createObject("Autopilot");
  pilot.setSurviveSceneLoad(true);
  BattleAutopilot& autopilot = pilot.addComponent<BattleAutopilot>();
  // A fight lost is given up: the result says who really won.
  autopilot.reviveByAd = false;
  // One frame lets the new components start before the configuration and the stored hero are read.
  app.stepFrame();

  fight::GlobalConfig& config = fight::FightMain::config();
  // The roster sits in the global fight configuration, so assets are loaded only when nothing has
  // filled it yet.
  if (config.characters.empty()) fight::FightMain::loadAssets(app.assetsDir().string());
}

// An explicit option wins over the level's data, and that over the plain defaults. For level 305
// without options, player 2 is the hero of chapter 3, while map and difficulty come from the
// level.
BattleSimRunner::Setup BattleSimRunner::chooseSetup(engine::App& app, std::int32_t& p1, std::int32_t& p2) {
  const fight::GlobalConfig& config = fight::FightMain::config();
  Setup setup;
  p1 = options_.p1.value_or(1);
  // With a single hero in the roster, player 2 falls back to hero 1, so the default still passes
  // setUpFight().
  p2 = options_.p2.value_or(config.characters.size() > 1 ? 2 : 1);
  setup.stage = options_.stage.value_or(1);
  setup.difficulty = options_.difficulty.value_or(4);
  if (options_.level > 0) {
    const GameConfigData& data = VelkanGameConfig::config();
    const LevelConfig* level = data.GetLevelConfig(options_.level);
    const ChapterConfig* chapter = data.GetChapterConfig(options_.level / 100);
    if (!level || !chapter) {
      // The defaults stay in the setup, but the recorded problem keeps run() from fighting with
      // them.
      problems_.push_back("no level " + std::to_string(options_.level));
    } else {
      p1 = options_.p1.value_or(app.prefs().getInt(VelkanGameConfig::PREF_SELECTED_HERO, 1));
      p2 = options_.p2.value_or(chapter->heroId);
      setup.stage = options_.stage.value_or(level->mapId);
      setup.difficulty = options_.difficulty.value_or(level->aiDifficulty());
    }
  }
  setup.p1Difficulty = options_.p1Difficulty.value_or(setup.difficulty);
  return setup;
}

// Plays every ordered pair, a hero against itself included, so each pairing is seen from both
// sides: 3 heroes at 10 fights make 9 * 10 = 90 fights. Stage and difficulties come from the
// setup; the chosen p1 and p2 play no part.
void BattleSimRunner::fightMatrix(Setup& setup, BattleSimSummary& summary) {
  const fight::GlobalConfig& config = fight::FightMain::config();
  const auto heroes = static_cast<std::int32_t>(config.characters.size());
  for (const auto& character : config.characters) summary.heroNames.push_back(character->characterName);
  summary.winRates.assign(static_cast<std::size_t>(heroes), std::vector<double>(static_cast<std::size_t>(heroes), 0.0));
  for (std::int32_t a = 1; a <= heroes && problems_.empty(); ++a) {
    for (std::int32_t b = 1; b <= heroes && problems_.empty(); ++b) {
      std::int32_t won = 0;
      for (std::int32_t i = 0; i < options_.fights && setUpFight(setup, a, b); ++i) {
        const BattleSimFight fight = fightOnce(setup);
        // Only wins of player 1 count; a fight lost or abandoned lowers the rate alike.
        won += fight.winner == 1 ? 1 : 0;
        summary.add(fight);
      }
      // The row is player 1's hero and the column player 2's, both shifted to start at 0. Seven
      // wins in ten fights store 0.7; with no fights asked for, the cell stays 0.
      summary.winRates[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)] =
          options_.fights > 0 ? static_cast<double>(won) / options_.fights : 0.0;
    }
  }
}

}  // namespace velkan
