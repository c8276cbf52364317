// The cross-checks of `velkan --check-data`: each problem found once, naming its file, and the
// shipped game data free of problems.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/resources.h"
#include "game/config/game_assets_check.h"
#include "game/config/game_data_check.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace velkan {
namespace {

// Tests the cross-checks between game-data documents, first on data built in memory and then on
// the shipped assets. consistentData() supplies a set without problems, a test breaks one thing in
// it, and check() returns the problem lines for an exact comparison. The shipped documents are
// then read and checked directly, and finally GameAssetsCheck::run works on a temporary copy of
// the assets, where files can be damaged and the exit code and printed output compared.
HeroConfig heroWithId(int32_t id) {
  HeroConfig hero;
  hero.id = id;
  return hero;
}

// Chapters 1 and 2 name heroes 3 and 4, which follows the unlock rule seen in the messages below:
// hero 5 needs chapter 3, hero 4 needs chapter 2. Three levels per chapter is the least that lets
// a chapter count as passed, so removing one already causes problems.
GameConfigData consistentData() {
  GameConfigData data;
  for (int32_t id = 1; id <= 4; ++id) {
    HeroConfig hero;
    hero.id = id;
    data.heroesConfig.push_back(hero);
  }
  for (int32_t c = 1; c <= 2; ++c) {
    ChapterConfig chapter;
    chapter.chapter = c;
    chapter.heroId = c + 2;
    // The level code is chapter times 100 plus the position from 1, so the third level of chapter
    // 2 is 203.
    for (int32_t n = 1; n <= 3; ++n) chapter.levels.push_back(LevelConfig{c * 100 + n, n, 0, 3, 0});
    data.chapterConfigs.push_back(chapter);
  }
  // Id 2 has to be present because the check looks for the time booster under it.
  data.itemsConfig[2] = ItemConfig{2, "Extra Time", "d", 10, {{1, 10}}};
  AchieveConfig achieve;
  achieve.type = 1;
  data.AchievesConfig.push_back(achieve);
  return data;
}

// The default fighters and stages match consistentData(), so a test passes its own lists just
// where it needs a mismatch. The angle brackets around the document name show in the expected text
// where the caller's file naming is inserted.
std::vector<std::string> check(const GameConfigData& data, std::vector<int> fighters = {1, 2, 3, 4},
                               std::vector<int> stages = {1, 2, 3}) {
  std::vector<std::string> problems;
  GameDataCheck::checkConsistency(
      data, fighters, stages, [](std::string_view doc) { return "<" + std::string(doc) + ">"; }, problems);
  return problems;
}

TEST(GameDataCheck, ConsistentDataHasNoProblem) { EXPECT_TRUE(check(consistentData()).empty()); }

TEST(GameDataCheck, EachInconsistencyIsOneLineNamingItsFile) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*breakIt)(GameConfigData&);
    std::string expected;
  };
  // Indexes in the messages count from 0, while chapter positions count from 1: LevelData[1]
  // stands at position 2. A change must break a single rule, or the count check below fails.
  const Case cases[] = {
      {"chapters out of order", [](GameConfigData& d) { d.chapterConfigs[1].chapter = 3; },
       "<Config/LevelsData>: LevelData[1]: chapter 3 stands at position 2 (chapters are listed 1, 2, 3, ...)"},
      {"stage without a stage", [](GameConfigData& d) { d.chapterConfigs[1].levels[2].mapId = 9; },
       "<Config/LevelsData>: LevelData[1].levels[2]: stage 9 does not exist"},
      {"chapter hero not configured", [](GameConfigData& d) { d.heroesConfig.pop_back(); },
       "<Config/LevelsData>: LevelData[1]: hero 4 is not in HeroesData"},
      {"hero listed twice", [](GameConfigData& d) { d.heroesConfig.push_back(heroWithId(2)); },
       "<Config/HeroesData>: HeroesData[4]: hero id 2 is listed twice"},
      {"hero nobody unlocks", [](GameConfigData& d) { d.heroesConfig.push_back(heroWithId(5)); },
       "<Config/HeroesData>: HeroesData[4]: hero 5 can never be unlocked (it needs chapter 3 with at least 3 levels)"},
      {"time booster missing", [](GameConfigData& d) { d.itemsConfig.clear(); },
       "<Config/ItemsData>: no item 2 (the time booster)"},
      {"unknown achievement type", [](GameConfigData& d) { d.AchievesConfig[0].type = 3; },
       "<Config/AchievesData>: AchievesData[0]: type_code 3 is not an achievement type"},
      {"negative item price", [](GameConfigData& d) { d.itemsConfig[2].priceList[0].gem = -10; },
       "<Config/ItemsData>: item 2.price_list[0]: gem -10 is not above 0"},
      {"free item",
       [](GameConfigData& d) {
         // Appended after the valid first price, so the message must point at price_list[1].
         d.itemsConfig[2].priceList.push_back({5, 0});
       },
       "<Config/ItemsData>: item 2.price_list[1]: gem 0 is not above 0"},
      {"zero quantity", [](GameConfigData& d) { d.itemsConfig[2].priceList[0].num = 0; },
       "<Config/ItemsData>: item 2.price_list[0]: num 0 is not above 0"},
      {"negative hero price", [](GameConfigData& d) { d.heroesConfig[2].price = -1; },
       "<Config/HeroesData>: HeroesData[2]: price -1 is below 0"},
      {"upgrade given away",
       [](GameConfigData& d) {
         // The first price, 100, is valid. The expected index [1] shows that later upgrade steps
         // are checked as well.
         d.heroesConfig[0].upgradesPrice[HeroUpgradeType::SPEED] = {100, 0};
       },
       "<Config/HeroesData>: HeroesData[0].upgrade_price.speed[1]: price 0 is not above 0"},
      {"negative reward",
       [](GameConfigData& d) {
         // The first tier is valid with a reward of 10, so the one problem belongs to the tier at
         // index 1.
         d.AchievesConfig[0].subList = {{0, "t", "d", 5, 10}, {1, "t", "d", 9, -3}};
       },
       "<Config/AchievesData>: AchievesData[0].list[1]: reward -3 is not above 0"},
  };
  for (const Case& c : cases) {
    // Rebuilt for each case so that breakages do not add up.
    GameConfigData data = consistentData();
    c.breakIt(data);
    // Fighter 5 is included for the case that adds hero 5, which would otherwise also be reported
    // as having no fighter. In the other cases a fighter without a configured hero raises no
    // problem.
    const auto problems = check(data, {1, 2, 3, 4, 5});
    // The size is asserted before problems[0] is read below, and the message itself guards against
    // an empty list.
    ASSERT_EQ(problems.size(), 1u) << c.name << ": " << (problems.empty() ? "" : problems[0]);
    EXPECT_EQ(problems[0], c.expected) << c.name;
  }
}

TEST(GameDataCheck, AShortChapterCanNeverPassAndBlocksItsHero) {
  GameConfigData data = consistentData();
  // Leaves chapter 2 with two levels. One cause gives two lines: the chapter cannot be passed, and
  // hero 4, who depends on it, cannot be unlocked.
  data.chapterConfigs[1].levels.pop_back();
  const auto problems = check(data);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0],
            "<Config/LevelsData>: LevelData[1]: chapter 2 has fewer than 3 levels, so it can never count as passed");
  EXPECT_EQ(
      problems[1],
      "<Config/HeroesData>: HeroesData[3]: hero 4 can never be unlocked (it needs chapter 2 with at least 3 levels)");
}

TEST(GameDataCheck, FightersAndStagesAreCheckedOnlyOnceThereAreAny) {
  GameConfigData data = consistentData();
  // An empty list switches its check off instead of reporting every hero or stage as missing.
  EXPECT_TRUE(check(data, {}, {}).empty());
  // Hero 4 is named both by chapter 2 and by its own entry, so the missing fighter is reported in
  // both documents. The stage list is still empty and adds nothing.
  const auto problems = check(data, {1, 2, 3}, {});
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "<Config/LevelsData>: LevelData[1]: hero 4 has no fighter");
  EXPECT_EQ(problems[1], "<Config/HeroesData>: HeroesData[3]: hero 4 has no fighter");
}

TEST(GameDataCheck, TheShippedDocumentsReadAndAgreeWithEachOther) {
  engine::Resources resources(VELKAN_SOURCE_ASSETS);
  GameConfigData data;
  std::vector<std::string> problems;
  ASSERT_TRUE(GameDataCheck::readDocuments(resources, data, problems));
  // The fighter and stage ids are listed by hand here, so a shipped level on a stage 5 would be
  // reported until this list grows too.
  GameDataCheck::checkConsistency(
      data, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, [](std::string_view doc) { return std::string(doc); }, problems);
  // The streamed message is evaluated just when the expectation fails, so problems[0] is not read
  // from an empty list.
  EXPECT_TRUE(problems.empty()) << problems[0];
  // Every configured achievement type is covered, and every hero can be unlocked.
  for (int32_t type : {1, 2, 4, 5, 6, 7, 8, 11, 13}) {
    // The type must be present and also have at least one tier to reach.
    EXPECT_TRUE(std::any_of(data.AchievesConfig.begin(), data.AchievesConfig.end(), [&](const AchieveConfig& a) {
      return a.type == type && !a.subList.empty();
    })) << type;
  }
  for (const ChapterConfig& chapter : data.GetChaptersConfig()) {
    EXPECT_GE(chapter.levels.size(), 3u);
    EXPECT_LE(chapter.levels.size(), 5u);
  }
}

}  // namespace
}  // namespace velkan

namespace velkan {
namespace {

// Gives each test its own copy of the shipped assets, so deleting or overwriting a file leaves the
// source tree untouched.
class AssetsCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(VELKAN_SOURCE_ASSETS, assets_, std::filesystem::copy_options::recursive);
  }
  int run(std::string& output) {
    std::ostringstream out;
    const int code = GameAssetsCheck::run(assets_, out);
    output = out.str();
    return code;
  }
  test_support::TempDir dir_;
  // Initialized from dir_, so it must stay declared after it.
  std::filesystem::path assets_ = dir_ / "assets";
};

TEST_F(AssetsCheck, TheShippedAssetsPass) {
  std::string output;
  EXPECT_EQ(run(output), 0);
  EXPECT_EQ(output, "Game data OK\n");
}

TEST_F(AssetsCheck, ABrokenDocumentFailsNamingItsFile) {
  // The text is 15 bytes long and ends inside the array. The parser reports byte 16, one past the
  // end.
  dir_.write("assets/config/ItemsData.json", "{\"ItemsData\": [");
  std::string output;
  EXPECT_EQ(run(output), 1);
  const std::string file = (assets_ / "config" / "ItemsData.json").string();
  // Searching backwards from position 0 can match just at the start, so this tests that the output
  // begins with the file's path.
  EXPECT_EQ(output.rfind(file + ": malformed at byte 16: ", 0), 0u) << output;
  EXPECT_NE(output.find("1 problem(s) in the game data"), std::string::npos) << output;
}

TEST_F(AssetsCheck, ALevelOnAStageThatIsGoneIsFound) {
  std::filesystem::remove(assets_ / "stages" / "snow_summit.json");  // stage 4
  std::string output;
  EXPECT_EQ(run(output), 1);
  // Looks for this one line rather than the whole output, since other levels may use the removed
  // stage as well.
  EXPECT_NE(output.find((assets_ / "config" / "LevelsData.json").string() +
                        ": LevelData[1].levels[0]: stage 4 does not exist"),
            std::string::npos)
      << output;
}

}  // namespace
}  // namespace velkan
