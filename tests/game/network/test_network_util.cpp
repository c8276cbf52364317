/*
 * Checks that the installed multiplayer hooks report no connection through each kind of host and
 * join call, and that a shared seed makes the random streams repeatable.
 */
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/random.h"
#include "fight/records/fight_globals.h"
#include "game/network/network_util.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

TEST(NetworkUtilTest, IsNeverConnectedWhateverIsCalled) {
  test_support::TempDir dir;
  engine::AppOptions options;
  options.dataDir = dir.path();
  engine::App app(options);
  NetworkUtil::install();
  fight::MultiplayerHooks* hooks = fight::FightGlobals::getInstance().multiplayer;
  // install() must put the address of the object behind hooks() into FightGlobals; a mismatch
  // stops the test here because the calls below go through that pointer.
  ASSERT_EQ(hooks, &NetworkUtil::hooks());
  hooks->HostGame();
  EXPECT_FALSE(hooks->isConnected());
  hooks->JoinGame("10.0.0.2");
  hooks->HostBluetoothGame();
  hooks->JoinBluetoothGame();
  hooks->OnLanGamesDiscovered({"10.0.0.3"});
  EXPECT_FALSE(hooks->isConnected());
  hooks->DisconnectFromGame();
  hooks->EnsureNetworkDisconnection();
  EXPECT_FALSE(hooks->isConnected());
}

TEST(NetworkUtilTest, ASynchronisedSeedSeedsEveryStreamAndSetsTheFlag) {
  test_support::TempDir dir;
  engine::AppOptions options;
  options.dataDir = dir.path();
  engine::App app(options);
  EXPECT_FALSE(fight::FightGlobals::getInstance().randomSeedSynchronized);
  NetworkUtil::hooks().SetSynchronizedRandomSeed(4242);
  EXPECT_TRUE(fight::FightGlobals::getInstance().randomSeedSynchronized);
  EXPECT_EQ(engine::Random::globalSeed(), 4242u);
  std::uint32_t first = engine::Random::forPurpose("ai").nextU32();
  // Setting the same seed again must rewind the "ai" stream; otherwise the next draw would give
  // its second value.
  NetworkUtil::hooks().SetSynchronizedRandomSeed(4242);
  EXPECT_EQ(engine::Random::forPurpose("ai").nextU32(), first);
}

}  // namespace
}  // namespace velkan
