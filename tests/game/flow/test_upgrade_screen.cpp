// The upgrade screen through the real menus: the stored upgrade balance
// ("coins"), refusals with the not-enough panel, the marks of each press,
// the level-up banner and its two seconds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "game/data/data_player.h"
#include "game/ui/upgrade_manager.h"
#include "game/flow/upgrade_screen.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

// The upgrade balance lives in the app's prefs under "coins", so a test can set it before or
// between presses and read the charge back from there, while the marks are read from the manager's
// own rows.
class UpgradeScreenTest : public testing::UiFixture {
 protected:
  // An empty `coins` leaves the key alone, so the screen meets either a missing balance or the one
  // an earlier visit stored. The returned reference belongs to the screen now open; after leaving
  // it, call open() again instead of keeping the old one.
  UpgradeManager& open(std::optional<int> coins) {
    if (coins) app->prefs().setInt("coins", *coins);
    EXPECT_TRUE(tapAndSettle("UpgradeButton"));
    UpgradeScreen* upgrade = screen<UpgradeScreen>();
    EXPECT_NE(upgrade, nullptr);
    return *upgrade->getComponent<UpgradeManager>();
  }
  // Which marks of a row are lit, as "0 1 -" style text.
  std::string lit(const UpgradeManager::Marks& marks) {
    // One digit per mark in row order, so "110" means the first two are lit. An empty slot reads
    // as 0, just like an unlit mark.
    std::string out;
    for (const auto& mark : marks) out += mark && mark->activeSelf() ? '1' : '0';
    return out;
  }
  // The default of -1 keeps a missing key apart from a stored balance of 0.
  int coins() { return app->prefs().getInt("coins", -1); }
};

TEST_F(UpgradeScreenTest, ShowsEveryHeroInTheStrip) {
  open(std::nullopt);
  EXPECT_EQ(find("Content")->childCount(), 8u);
  EXPECT_NE(find("UpgradeHero_1"), nullptr);
  EXPECT_NE(find("UpgradeHero_8"), nullptr);
}

TEST_F(UpgradeScreenTest, WithoutCoinsEveryPressOnlyShowsTheNotEnoughPanel) {
  UpgradeManager& m = open(std::nullopt);
  for (const char* button : {"ButtonOne", "Buttontwo", "Buttonthree", "Buttonfour", "Buttonfive", "ButtonSix"}) {
    ASSERT_TRUE(tap(button)) << button;
    EXPECT_TRUE(isActive("InsufficientGerm")) << button;
    EXPECT_FALSE(isActive("LevelUprade")) << button;
  }
  // A refused press must not write the balance: a missing key has to stay missing, not turn into a
  // stored 0.
  EXPECT_FALSE(app->prefs().hasKey("coins"));
  for (const auto* row : {&m.Powersone, &m.Powerstwo, &m.Powersthree, &m.Powersfour, &m.Powersfive, &m.Powersix}) {
    EXPECT_EQ(lit(*row), "000");
  }
  runSeconds(2.05);
  EXPECT_FALSE(isActive("InsufficientGerm"));
}

// A press costs 250 and needs strictly more than that: 250 is refused and left as it was, 251 is
// accepted and leaves 1.
TEST_F(UpgradeScreenTest, TheBalanceMustExceedTheCost) {
  open(250);
  ASSERT_TRUE(tap("Buttonfive"));
  EXPECT_EQ(coins(), 250);
  EXPECT_TRUE(isActive("InsufficientGerm"));
  app->prefs().setInt("coins", 251);
  ASSERT_TRUE(tap("Buttonfive"));
  EXPECT_EQ(coins(), 1);
}

// The balance goes 1001, 751, 501, 251, 1, so four presses each find more than 250 and the fifth
// does not. The fourth is charged although the row is already full, which is why "111" is expected
// twice.
TEST_F(UpgradeScreenTest, FourPressesOfButtonOneLightZeroOneTwoZeroThenTheFifthIsRefused) {
  UpgradeManager& m = open(1001);
  const char* expected[] = {"100", "110", "111", "111"};
  for (int press = 0; press < 4; ++press) {
    ASSERT_TRUE(tap("ButtonOne"));
    EXPECT_EQ(lit(m.Powersone), expected[press]) << "press " << press + 1;
    EXPECT_TRUE(isActive("LevelUprade"));
  }
  EXPECT_EQ(coins(), 1);
  EXPECT_EQ(text("CoinsText"), "Upgrade coins: 1");
  ASSERT_TRUE(tap("ButtonOne"));
  EXPECT_TRUE(isActive("InsufficientGerm"));
  EXPECT_EQ(coins(), 1);
}

// Three presses take 1000 down to exactly 250, which does not exceed the cost, so one coin fewer
// than in the test above costs a whole press.
TEST_F(UpgradeScreenTest, WithAThousandTheFourthPressIsAlreadyRefused) {
  open(1000);
  for (int press = 0; press < 3; ++press) ASSERT_TRUE(tap("ButtonOne"));
  EXPECT_EQ(coins(), 250);
  ASSERT_TRUE(tap("ButtonOne"));
  EXPECT_EQ(coins(), 250);
  EXPECT_TRUE(isActive("InsufficientGerm"));
}

// Both buttons are refused once before the coins arrive. ButtonSix has moved on by then, so its
// first paid press lights the second mark ("010"), while ButtonOne still starts at the first
// ("100").
TEST_F(UpgradeScreenTest, ButtonSixCountsARefusedPressButtonOneDoesNot) {
  UpgradeManager& m = open(std::nullopt);
  ASSERT_TRUE(tap("ButtonSix"));
  ASSERT_TRUE(tap("ButtonOne"));
  app->prefs().setInt("coins", 1000);
  ASSERT_TRUE(tap("ButtonSix"));
  ASSERT_TRUE(tap("ButtonOne"));
  EXPECT_EQ(lit(m.Powersix), "010");
  EXPECT_EQ(lit(m.Powersone), "100");
}

TEST_F(UpgradeScreenTest, ExtraMarksOfTheThirdAndFourthPresses) {
  UpgradeManager& m = open(10000);
  for (int press = 0; press < 4; ++press) {
    ASSERT_TRUE(tap("Buttontwo"));
    ASSERT_TRUE(tap("Buttonthree"));
    ASSERT_TRUE(tap("ButtonSix"));
    // The third round lights the first extra mark of each row and the fourth round the second, so
    // the state in between has to be checked inside the loop.
    if (press == 2) {
      EXPECT_EQ(lit(m.THREEfirst), "10");
      EXPECT_EQ(lit(m.THREEtwo), "10");
      EXPECT_EQ(lit(m.THREEthree), "10");
    }
  }
  EXPECT_EQ(lit(m.THREEfirst), "11");
  EXPECT_EQ(lit(m.THREEtwo), "11");
  EXPECT_EQ(lit(m.THREEthree), "11");
  EXPECT_EQ(lit(m.Powerstwo), "111");
  EXPECT_EQ(coins(), 10000 - 12 * 250);
}

TEST_F(UpgradeScreenTest, OnlyButtonsOneTwoAndFourShowTheBannerForTwoSeconds) {
  open(100000);
  struct Row {
    const char* button;
    bool banner;
  };
  for (const Row row : {Row{"ButtonOne", true}, Row{"Buttontwo", true}, Row{"Buttonthree", false},
                        Row{"Buttonfour", true}, Row{"Buttonfive", false}, Row{"ButtonSix", false}}) {
    ASSERT_TRUE(tap(row.button));
    EXPECT_EQ(isActive("LevelUprade"), row.banner) << row.button;
    // Slightly more than two seconds, so one button's banner is gone before the next button is
    // judged.
    runSeconds(2.05);
    EXPECT_FALSE(isActive("LevelUprade")) << row.button;
  }
}

TEST_F(UpgradeScreenTest, PressesTouchNeitherCurrencyAndMarksRestartOnTheNextVisit) {
  open(5000);
  const auto coinsBefore = DataPlayer::getInstance().getNumCoin();
  const auto gemsBefore = DataPlayer::getInstance().getNumGem();
  ASSERT_TRUE(tap("ButtonOne"));
  EXPECT_EQ(DataPlayer::getInstance().getNumCoin(), coinsBefore);
  EXPECT_EQ(DataPlayer::getInstance().getNumGem(), gemsBefore);
  ASSERT_TRUE(tapAndSettle("BackButton"));
  EXPECT_EQ(screenName(), "MainMenuScreen");
  // No balance is passed, so the stored 5000 - 250 = 4750 carries over. The marks and the press
  // count do not: the row is dark again and the next press lights the first mark.
  UpgradeManager& again = open(std::nullopt);
  EXPECT_EQ(lit(again.Powersone), "000");
  EXPECT_EQ(coins(), 4750);
  ASSERT_TRUE(tap("ButtonOne"));
  EXPECT_EQ(lit(again.Powersone), "100");
}

}  // namespace
}  // namespace velkan
