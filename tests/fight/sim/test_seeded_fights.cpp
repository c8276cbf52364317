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

const Expected kExpected[] = {
    {1, 2, 1, 2, 2, 1, 0x423342b5345af1dcULL, 8183, 2},
    {2, 3, 2, 3, 1, 2, 0x95d5fc6b14436c5cULL, 4017, 1},
    {3, 4, 3, 4, 2, 3, 0x651afcd1b28b5076ULL, 5097, 2},
    {4, 5, 4, 5, 5, 4, 0x3bb7184ac45a2e93ULL, 10942, 2},
    {5, 6, 1, 0, 3, 5, 0x3d73a81cf4710130ULL, 11673, 1},
    {6, 7, 2, 2, 4, 6, 0x72d66c82223a8286ULL, 6919, 2},
    {7, 8, 3, 1, 1, 7, 0x3ddd06b63348feecULL, 10427, 2},
    {8, 1, 4, 3, 5, 8, 0xdd8cf3e7c8026f2aULL, 6417, 2},
    {1, 1, 2, 5, 0, 9, 0xf8ee8718897e7a29ULL, 4301, 1},
    {2, 2, 3, 4, 4, 10, 0xe783d81fb45f017aULL, 9300, 2},
    {3, 3, 4, 3, 3, 11, 0x591d15b67191fc7dULL, 8306, 1},
    {4, 4, 1, 2, 1, 12, 0xc602b1065dbade78ULL, 8076, 1},
    {5, 5, 2, 5, 3, 13, 0xc8412fc73eb2149eULL, 8059, 1},
    {6, 6, 3, 0, 0, 14, 0xaaf5f4f92a0a5a9aULL, 8027, 1},
    {7, 7, 4, 2, 5, 15, 0x1d5db32afe0d057fULL, 10607, 2},
    {8, 8, 1, 4, 3, 16, 0x19a196de0d20c9e9ULL, 7986, 1},
    {1, 5, 3, 3, 2, 17, 0xa0a5f13d9605627eULL, 10948, 2},
    {2, 6, 4, 5, 4, 18, 0x5d08e36b7c08f5e2ULL, 7971, 1},
    {3, 7, 1, 1, 5, 19, 0x94467d93cc4d1973ULL, 8500, 2},
    {4, 8, 2, 4, 1, 20, 0x71f95ded48a8f41dULL, 4518, 1},
};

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
