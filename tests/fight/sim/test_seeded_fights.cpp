// The same fight on every compiler: whole fights between two fuzzy AIs,
// each named by its heroes, stage, difficulties and seed, end in the state
// whose checksum is fixed below. CI runs this table in a GCC build and in a
// clang build (scripts/clang_check.sh); a row that differs in one of them
// means a result depends on what C++ leaves open, such as the order in which
// a call's arguments are evaluated.
//
// A change to the AI, the moves or the simulation changes these checksums
// on purpose. Regenerate the rows with
//     build-test/bin/velkan-sim --seeded-fights
// and paste its output over kExpected (the fights are those of
// fight::SeededFights::table(), in the same order).
#include "fight/records/seeded_fights.h"
#include "tests/fight/test_sim_fixture.h"

#include <set>
#include <stdexcept>

namespace fight_test {
namespace {

struct Expected {
  int p1, p2, stage, d1, d2;
  std::uint64_t seed;
  std::uint64_t hash;
  std::uint32_t steps;
  int winner;
};

// One row per line, as velkan-sim prints them.
// clang-format off
const Expected kExpected[] = {
    {1, 2, 1, 2, 2, 1, 0xbdc5151c17c4a714ULL, 12721, 1},
    {2, 3, 2, 3, 1, 2, 0x0bd6be429b606551ULL, 7152, 2},
    {3, 4, 3, 4, 2, 3, 0xb5733babad1d5e9aULL, 7683, 1},
    {4, 5, 4, 5, 5, 4, 0x53cdf06dc944542fULL, 6983, 2},
    {5, 6, 1, 0, 3, 5, 0xf258e6e3800baf13ULL, 7626, 2},
    {6, 7, 2, 2, 4, 6, 0xb6e8c931bc130bfbULL, 8411, 2},
    {7, 8, 3, 1, 1, 7, 0x90fa02dc80878bf9ULL, 11202, 1},
    {8, 1, 4, 3, 5, 8, 0x54a4bc61433fd250ULL, 5141, 2},
    {1, 1, 2, 5, 0, 9, 0x5186f74a6f0107b4ULL, 4482, 1},
    {2, 2, 3, 4, 4, 10, 0x30a288db3694631fULL, 5945, 1},
    {3, 3, 4, 3, 3, 11, 0x76b77f60406be6cfULL, 4262, 1},
    {4, 4, 1, 2, 1, 12, 0x4cf43cdce2a923ebULL, 13053, 1},
    {5, 5, 2, 5, 3, 13, 0xdd07a260564aa209ULL, 14113, 1},
    {6, 6, 3, 0, 0, 14, 0xa57965b53e85c05eULL, 12417, 1},
    {7, 7, 4, 2, 5, 15, 0xcb11c6a117318a97ULL, 8833, 2},
    {8, 8, 1, 4, 3, 16, 0xe3f2327f22c2c298ULL, 5548, 2},
    {1, 5, 3, 3, 2, 17, 0x2b04e0de6cd489a0ULL, 10172, 1},
    {2, 6, 4, 5, 4, 18, 0x1cf9d61abbe92540ULL, 8571, 2},
    {3, 7, 1, 1, 5, 19, 0x45e707cb6cddfdceULL, 12414, 2},
    {4, 8, 2, 4, 1, 20, 0x022e092516f63d98ULL, 4676, 1},
};
// clang-format on

TEST(SeededFightsTest, EveryFightOfTheTableEndsInItsFixedChecksum) {
  const std::vector<fight::SeededFight> table = fight::SeededFights::table();
  ASSERT_EQ(table.size(), std::size(kExpected)) << "regenerate kExpected with velkan-sim --seeded-fights";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const fight::SeededFight& f = table[i];
    const Expected& e = kExpected[i];
    const fight::SeededFightResult r = fight::SeededFights::play(shippedRoster(), f);
    SCOPED_TRACE("row " + std::to_string(i) + ", now " + fight::SeededFights::row(f, r));
    ASSERT_EQ((std::vector<int>{f.p1, f.p2, f.stage, static_cast<int>(f.d1), static_cast<int>(f.d2)}),
              (std::vector<int>{e.p1, e.p2, e.stage, e.d1, e.d2}));
    ASSERT_EQ(f.seed, e.seed);
    EXPECT_EQ(r.steps, e.steps);
    EXPECT_EQ(r.winner, e.winner);
    EXPECT_EQ(r.hash, e.hash);
  }
}

// The table is worth its name only if its fights differ: every hero on each
// side, every stage, every difficulty, and fights won by both players.
TEST(SeededFightsTest, TheTableCoversEveryHeroStageAndDifficultyAndBothWinners) {
  std::set<int> p1, p2, stages, difficulties, winners;
  for (const Expected& e : kExpected) {
    p1.insert(e.p1);
    p2.insert(e.p2);
    stages.insert(e.stage);
    difficulties.insert({e.d1, e.d2});
    winners.insert(e.winner);
  }
  EXPECT_EQ(p1.size(), shippedRoster().fighters().size());
  EXPECT_EQ(p2.size(), shippedRoster().fighters().size());
  EXPECT_EQ(stages.size(), shippedRoster().stages().size());
  EXPECT_EQ(difficulties.size(), 6u);
  EXPECT_TRUE(winners.count(1) && winners.count(2));
}

TEST(SeededFightsTest, AFightOfAHeroTheRosterLacksIsRefusedByName) {
  fight::SeededFight f;
  f.p2 = 99;
  try {
    fight::SeededFights::play(shippedRoster(), f);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "no hero 99 with an AI");
  }
}

}  // namespace
}  // namespace fight_test
