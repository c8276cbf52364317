#include "game/network/network_util.h"

#include <cstdint>

#include "engine/random.h"
#include "fight/records/fight_globals.h"

namespace velkan {

NetworkUtil& NetworkUtil::hooks() {
  static NetworkUtil shared;
  return shared;
}

void NetworkUtil::install() { fight::FightGlobals::getInstance().multiplayer = &hooks(); }

void NetworkUtil::SetSynchronizedRandomSeed(int randomSeed) {
  // The seed's 32 bits as they are, so peers with the same int agree.
  engine::Random::initGlobalSeed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(randomSeed)));
  fight::FightGlobals::getInstance().randomSeedSynchronized = true;
}

}  // namespace velkan
