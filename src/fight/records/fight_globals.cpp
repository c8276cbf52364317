#include "fight/records/fight_globals.h"

#include "engine/app.h"
#include "fight/session/fight_session.h"
#include "fight/records/roster.h"

namespace fight {

FightGlobals& FightGlobals::getInstance() { return engine::App::current().singletons().get<FightGlobals>(); }

std::uint64_t FightGlobals::nextFightSeed() {
  if (!seedsReady_ || seedsFrom_ != engine::Random::globalSeed()) {
    fightSeeds_ = engine::Random::forPurpose("fight");
    seedsFrom_ = engine::Random::globalSeed();
    seedsReady_ = true;
  }
  return fightSeeds_.nextU64();
}

}  // namespace fight
