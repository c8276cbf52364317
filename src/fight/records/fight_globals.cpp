/*
 * Reaches the run's shared fight state through the current App and answers requests that depend on
 * it, such as the next fight seed or the stage selection.
 */
#include "fight/records/fight_globals.h"

#include <string>

#include "engine/app.h"
#include "engine/log.h"
#include "fight/records/roster.h"

namespace fight {

FightGlobals& FightGlobals::getInstance() { return engine::App::current().singletons().get<FightGlobals>(); }

std::uint64_t FightGlobals::nextFightSeed() {
  // The stream is rebuilt only when the global seed changes; otherwise successive calls continue
  // it.
  if (!seedsReady_ || seedsFrom_ != engine::Random::globalSeed()) {
    fightSeeds_ = engine::Random::forPurpose("fight");
    seedsFrom_ = engine::Random::globalSeed();
    seedsReady_ = true;
  }
  return fightSeeds_.nextU64();
}

bool FightGlobals::isCPU(int player) const {
  // The range test comes first, so player 0 or 3 never indexes the array.
  return (player == 1 || player == 2) && cpuControlled[static_cast<std::size_t>(player - 1)];
}

bool FightGlobals::setStageByIndex(int stageIndex) {
  const auto& stages = config.stages;
  if (stageIndex < 0 || stageIndex >= static_cast<int>(stages.size())) {
    engine::Log::warning("FightMain.SetStage: no stage at index " + std::to_string(stageIndex));
    return false;
  }
  config.selectedStage = stages[static_cast<std::size_t>(stageIndex)];
  return true;
}

}  // namespace fight
