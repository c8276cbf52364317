/*
 * Puts a controller trained on saved replays into player 2's seat. Waking trains the profile,
 * starting claims the seat only if that worked, and each command request then goes to a logic
 * object made once per fight seed. The static queries answer from preferences and the archive
 * without an instance.
 */
#include "game/battle/shadow_ai_controller.h"

#include <vector>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "fight/main/fight_main.h"
#include "fight/records/fight_globals.h"
#include "fight/session/player_controller.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/replay_archive.h"
#include "game/battle/training_room.h"

namespace velkan {

// Without a running app the answer is no, and an unset preference counts as "cpu".
bool ShadowAiController::wanted() {
  engine::App* app = engine::App::currentOrNull();
  return app && fight::FightMain::gameMode() == fight::GameMode::TrainingRoom &&
         app->prefs().getString(TrainingRoom::kOpponentPref, "cpu") == kOpponentShadow;
}

std::optional<int> ShadowAiController::shadowHero(const std::filesystem::path& dataDir) {
  const fight::FightGlobals& g = fight::FightMain::globals();
  if (!g.roster) return std::nullopt;
  std::vector<fight::Replay> replays;
  for (ReplayArchive::Entry& e : ReplayArchive(dataDir).list()) {
    if (e.replay) replays.push_back(std::move(*e.replay));
    // The list comes newest first, so stopping here keeps the newest readable replays; unreadable
    // entries do not use up the quota.
    if (replays.size() == ShadowTrainer::kReplays) break;
  }
  const int hero = ShadowTrainer::mostUsedHero(replays, *g.roster);
  // A hero number of 0 or below means that none was found.
  return hero > 0 ? std::optional<int>(hero) : std::nullopt;
}

void ShadowAiController::awake() {
  setPlayer(2);
  const fight::FightGlobals& g = fight::FightMain::globals();
  if (!g.roster) return;
  if (std::optional<ShadowProfile> p = ShadowTrainer::fromArchive(ReplayArchive(app().dataDir()), *g.roster)) {
    profile_ = std::make_unique<ShadowProfile>(std::move(*p));
    engine::Log::info("ShadowAiController: learnt from " + std::to_string(profile_->replays) + " replays, hero " +
                      std::to_string(profile_->hero));
  } else {
    engine::Log::info("ShadowAiController: no replays; the CPU fights");
  }
}

void ShadowAiController::start() {
  // Untrained, it never claims the seat. Command reading relies on this, as it dereferences the
  // profile unchecked.
  if (!profile_) return;
  if (fight::PlayerController* seat = fight::FightMain::playerController(2)) seat->setCpuController(this);
}

fight::InputCommand ShadowAiController::readCommand(fight::FightSim& sim, int player) {
  // The seed tells fights apart: a changed one drops the old plan and the decision counts with it.
  if (!logic_ || logicSeed_ != sim.seed()) {
    // A fresh fight (or the first step): a fresh plan, drawn from the fight's seed.
    const fight::FighterData& self = sim.data(player);
    // Stays default-built when the fighter has no AI instruction sets; otherwise the first set is
    // used.
    fight::FuzzyAiLogic cpu;
    if (!self.ai.empty()) {
      const fight::AiInstructionSet& set = self.ai.front();
      cpu = fight::FuzzyAiLogic(fight::FightMain::ruleSetFor(set), fight::AiDifficulty::VeryHard,
                                static_cast<fight::AiBehaviour>(set.behaviour));
    }
    // The logic keeps a reference to the profile, so profile_ must not be replaced while logic_
    // exists.
    logic_.emplace(*profile_, cpu, sim.seed());
    logicSeed_ = sim.seed();
  }
  return logic_->decide(sim, player);
}

}  // namespace velkan
