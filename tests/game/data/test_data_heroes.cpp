// Heroes and upgrades: rows on first and later starts, unlocking, upgrades and what they post.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "game/data/data_achieve.h"
#include "game/data/data_heroes.h"

namespace velkan::testing {
namespace {

// Checks the hero store by calling it and then reading the same facts back with SQL, so memory and
// tables are held against each other. The tests call startUp() themselves, because several of them
// run reopen() and a second startUp() to see what a later start keeps. Unlocks and upgrades also
// move achievements, which progress() reads from memory: type 2 for heroes, type 6 for upgrades.
class Heroes : public DataFixture {
 protected:
  DataHeroes& heroes() { return DataHeroes::getInstance(); }
  // The item is used without a null check, so call this after startUp() and with a type that has
  // an achievement.
  int32_t progress(int32_t type) { return DataAchieve::getInstance().getItem(type)->progress; }
};

TEST_F(Heroes, FirstStartOwnsHeroOneAndGivesEveryHeroFourRows) {
  startUp();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero"), 1);
  EXPECT_EQ(count("SELECT hero_id FROM t_hero"), 1);
  // Three heroes times four upgrade kinds, although only hero 1 is owned.
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero_upgrade"), 12);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero_upgrade WHERE level = 1"), 12);
  // Twelve different pairs rule out a doubled row that the plain count would miss.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT hero_id || '-' || type) FROM t_hero_upgrade"), 12);
  EXPECT_EQ(heroes().heroIds, (std::vector<int32_t>{1}));
  // Achievements load first, so the default hero's grant counts.
  EXPECT_EQ(progress(2), 1);
  EXPECT_EQ(count("SELECT progress FROM t_achieve WHERE id = 2"), 1);
}

TEST_F(Heroes, ALaterStartInsertsNothingAndKeepsLevels) {
  startUp();
  heroes().Upgrade(2, HeroUpgradeType::NITRO);
  reopen();
  startUp();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero_upgrade"), 12);
  // Hero 2 is not owned here, yet its upgrade was taken and kept.
  EXPECT_EQ(heroes().getUpgradeLevel(2, HeroUpgradeType::NITRO), 2);
  EXPECT_EQ(progress(6), 1);
}

TEST_F(Heroes, AHeroAddedToTheConfigurationGetsItsRowsNextStart) {
  startUp();
  heroes().Upgrade(1, HeroUpgradeType::SPEED);
  GameConfigData more = smallGameData();
  HeroConfig fourth;
  fourth.id = 4;
  more.heroesConfig.push_back(fourth);
  reopen(more);
  startUp();
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero_upgrade"), 16);
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero_upgrade WHERE hero_id = 4 AND level = 1"), 4);
  // Still 2: filling in the rows of hero 4 must not reset existing ones to 1.
  EXPECT_EQ(heroes().getUpgradeLevel(1, HeroUpgradeType::SPEED), 2);
  EXPECT_EQ(heroes().getUpgradeLevel(4, HeroUpgradeType::HANDLING), 1);
}

TEST_F(Heroes, UnlockingTwiceWritesOneRowAndPostsOnce) {
  startUp();
  EXPECT_FALSE(heroes().hasHero(3));
  heroes().unlockHero(3);
  heroes().unlockHero(3);
  EXPECT_TRUE(heroes().hasHero(3));
  EXPECT_FALSE(heroes().hasHero(2));
  EXPECT_EQ(count("SELECT COUNT(*) FROM t_hero WHERE hero_id = 3"), 1);
  // 1 from the default hero plus 1 for hero 3; a second post would make 3.
  EXPECT_EQ(progress(2), 2);
  reopen();
  startUp();
  EXPECT_EQ(heroes().heroIds, (std::vector<int32_t>{1, 3}));
}

TEST_F(Heroes, UpgradesRaiseOneKindAndPostTheTotalStepsBought) {
  startUp();
  heroes().Upgrade(1, HeroUpgradeType::SPEED);
  EXPECT_EQ(progress(6), 1);  // SUM: 0 + 1
  heroes().Upgrade(1, HeroUpgradeType::SPEED);
  EXPECT_EQ(heroes().getUpgradeLevel(1, HeroUpgradeType::SPEED), 3);
  EXPECT_EQ(heroes().getUpgradeLevel(1, HeroUpgradeType::NITRO), 1);
  EXPECT_EQ(progress(6), 3);  // SUM of the posted totals 1 and 2
  EXPECT_EQ(count("SELECT level FROM t_hero_upgrade WHERE hero_id = 1 AND type = 2"), 3);
  // Twelve rows at level 1 plus two steps make 14, so no other row moved.
  EXPECT_EQ(count("SELECT SUM(level) FROM t_hero_upgrade"), 14);
  EXPECT_THROW(heroes().getUpgradeLevel(9, HeroUpgradeType::SPEED), std::out_of_range);
}

}  // namespace
}  // namespace velkan::testing
