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
    {1, 2, 1, 2, 2, 1, 0x9983ff713c956febULL, 12060, 1},
    {2, 3, 2, 3, 1, 2, 0x78974ee7f4531fe6ULL, 3673, 1},
    {3, 4, 3, 4, 2, 3, 0x28945b0aecaf3517ULL, 8449, 1},
    {4, 5, 4, 5, 5, 4, 0x6974b9872d1b3190ULL, 7281, 2},
    {5, 6, 1, 0, 3, 5, 0xbb521b845131a682ULL, 5239, 2},
    {6, 7, 2, 2, 4, 6, 0xcd08a83238b0db93ULL, 13096, 2},
    {7, 8, 3, 1, 1, 7, 0x18b95fb3a102e546ULL, 13798, 2},
    {8, 1, 4, 3, 5, 8, 0x837e56a8a322bb0eULL, 7765, 1},
    {1, 1, 2, 5, 0, 9, 0x48849e78b1169d86ULL, 2840, 1},
    {2, 2, 3, 4, 4, 10, 0xfe80ac2fae062147ULL, 4952, 2},
    {3, 3, 4, 3, 3, 11, 0x6a83624036ff1ce4ULL, 6180, 1},
    {4, 4, 1, 2, 1, 12, 0x4b769475a1448ba5ULL, 5000, 1},
    {5, 5, 2, 5, 3, 13, 0xab777108d35e4188ULL, 7403, 1},
    {6, 6, 3, 0, 0, 14, 0x3dbf24cdb58d00b2ULL, 6497, 2},
    {7, 7, 4, 2, 5, 15, 0xf498452df4012906ULL, 6119, 2},
    {8, 8, 1, 4, 3, 16, 0x7773e23fa44ee4eeULL, 4524, 1},
    {1, 5, 3, 3, 2, 17, 0x0d210baf4d44d217ULL, 5350, 1},
    {2, 6, 4, 5, 4, 18, 0x2a36dc31c6aa2c10ULL, 4489, 1},
    {3, 7, 1, 1, 5, 19, 0x608b3c76644623a6ULL, 4413, 2},
    {4, 8, 2, 4, 1, 20, 0x885a2eb9f63d4ec4ULL, 3551, 1},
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
