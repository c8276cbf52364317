// Reading the five game-data documents: level codes, defaults, numbers given as text, unit
// prices, count types, tier defaults, lookups, and what a broken document does.
#include <gtest/gtest.h>

#include <string>

#include "game/config/game_config_data.h"
#include "game/config/game_data_reader.h"
#include "game/config/hero_config.h"

namespace velkan {
namespace {

// Feeds short JSON texts to GameDataReader and checks what lands in GameConfigData and what is
// reported. The reader fills the data object it was built on. A document that cannot be read makes
// the call return false and sets error(), while a faulty or missing value is replaced by a
// default, may add an entry to problems(), and the call still succeeds. This helper suits tests
// that need just the data, because the reader and its problems are gone when it returns.
GameConfigData readLevels(const std::string& text) {
  GameConfigData data;
  GameDataReader reader(data);
  EXPECT_TRUE(reader.readLevels(text));
  return data;
}

TEST(LevelsDocument, CodesFollowChapterAndPositionAndLookupsFindThem) {
  const GameConfigData data = readLevels(R"({"LevelData":[
      {"chapter":1,"hero":3,"levels":[{"stage":1,"type":0}]},
      {"chapter":2,"hero":4,"levels":[{"stage":2,"type":0}]},
      {"chapter":3,"hero":5,"levels":[{"stage":3,"type":0}]},
      {"chapter":4,"hero":6,"levels":[{"stage":1,"type":0},{"stage":2,"type":1,"rounds":5,"time":90},
                                      {"stage":"4","type":"1"}]}]})");
  ASSERT_EQ(data.GetChaptersConfig().size(), 4u);
  // Points into data, so it is valid just as long as data lives and its chapters are not changed.
  const ChapterConfig* fourth = data.GetChapterConfig(4);
  ASSERT_NE(fourth, nullptr);
  ASSERT_EQ(fourth->getLevels().size(), 3u);
  EXPECT_EQ(fourth->heroId, 6);
  struct Case {
    int32_t code;
    int32_t stage;
    int32_t rounds;
    int32_t time;
    int32_t type;
  };
  // Levels 401 and 403 give no rounds or time and get 3 rounds and a limit of 0. Level 403 has its
  // stage and type written as text, and both still read as numbers.
  for (const Case& c : {Case{401, 1, 3, 0, 0}, Case{402, 2, 5, 90, 1}, Case{403, 4, 3, 0, 1}}) {
    const LevelConfig* level = data.GetLevelConfig(c.code);
    ASSERT_NE(level, nullptr) << c.code;
    EXPECT_EQ(level->level, c.code);
    EXPECT_EQ(level->mapId, c.stage) << c.code;
    EXPECT_EQ(level->numRounds, c.rounds) << c.code;
    EXPECT_EQ(level->timeLimit, c.time) << c.code;
    EXPECT_EQ(level->type, c.type) << c.code;
    // Undoes the code: 403 is position 3 in chapter 4.
    EXPECT_EQ(LevelConfig::chapterOf(c.code), 4);
  }
  EXPECT_EQ(data.GetLevelConfig(404), nullptr);
  // The chapter's own lookup takes a position counted from 1, not a code: 2 finds level 402, while
  // 0 and 4 lie outside the three levels and give null.
  EXPECT_EQ(fourth->getLevelConfig(2)->level, 402);
  EXPECT_EQ(fourth->getLevelConfig(0), nullptr);
  EXPECT_EQ(fourth->getLevelConfig(4), nullptr);
  EXPECT_EQ(data.GetChapterConfig(0), nullptr);
  EXPECT_EQ(data.GetChapterConfig(5), nullptr);
  EXPECT_EQ(data.GetChapterConfig(1)->chapter, 1);
}

TEST(LevelsDocument, ALaterLevelWithTheSameCodeReplacesTheEarlierOne) {
  // Both levels stand first in a chapter numbered 1, so both get code 101.
  const GameConfigData data = readLevels(R"({"LevelData":[
      {"chapter":1,"levels":[{"stage":1}]},{"chapter":1,"levels":[{"stage":4}]}]})");
  // The chapter list keeps both entries; it is the lookup by code that finds the later level.
  EXPECT_EQ(data.GetChaptersConfig().size(), 2u);
  EXPECT_EQ(data.GetLevelConfig(101)->mapId, 4);
}

TEST(LevelsDocument, MissingValuesReadAsDefaultsAndAreReportedAsProblems) {
  GameConfigData data;
  GameDataReader reader(data);
  // The first level lacks its stage and the second is a bare number. The read still succeeds, and
  // the number keeps its place in the list, so it becomes level 102.
  ASSERT_TRUE(reader.readLevels(R"({"LevelData":[{"chapter":1,"hero":2,"levels":[{"type":0},7]}]})"));
  EXPECT_EQ(data.GetLevelConfig(101)->mapId, 0);
  EXPECT_EQ(data.GetLevelConfig(102)->numRounds, 3);  // not an object: all defaults
  // Missing rounds and time are not reported, and the entry that is not an object gives one
  // problem rather than one per missing value.
  ASSERT_EQ(reader.problems().size(), 2u);
  EXPECT_EQ(reader.problems()[0].document, "Config/LevelsData");
  EXPECT_EQ(reader.problems()[0].text(), "LevelData[0].levels[0]: missing \"stage\"");
  EXPECT_EQ(reader.problems()[1].text(), "LevelData[0].levels[1]: expected an object, found number");
}

TEST(LevelsDocument, ALevelsOwnDifficultyElseItsPlaceInTheChapter) {
  GameConfigData data;
  GameDataReader reader(data);
  // Seven levels in one chapter, so their codes run from 101 to 107: some without a difficulty,
  // some with a valid one, and two just outside the range at 6 and -1.
  ASSERT_TRUE(reader.readLevels(R"({"LevelData":[{"chapter":1,"hero":2,"levels":[
      {"stage":1,"type":0},{"stage":1,"type":0,"difficulty":0},{"stage":1,"type":0,"difficulty":5},
      {"stage":1,"type":0},{"stage":1,"type":0},
      {"stage":1,"type":0,"difficulty":6},{"stage":1,"type":0,"difficulty":-1}]}]})"));
  struct Case {
    int32_t code;
    int32_t difficulty;
  };
  // 101 and 104-105: by place (easy, very hard capped); 106-107: out of range, by place.
  for (const Case& c :
       {Case{101, 1}, Case{102, 0}, Case{103, 5}, Case{104, 4}, Case{105, 4}, Case{106, 4}, Case{107, 4}}) {
    // Without a usable value the place counts, up to 4: level 101 gives 1, 104 gives 4 and 105
    // stays at 4. Level 102 shows that a written 0 is a real choice and not taken as missing, and
    // 103 that 5 is reached by writing it.
    EXPECT_EQ(data.GetLevelConfig(c.code)->aiDifficulty(), c.difficulty) << c.code;
  }
  // A difficulty out of range is reported. One that is simply left out is not.
  ASSERT_EQ(reader.problems().size(), 2u);
  EXPECT_EQ(reader.problems()[0].text(), "LevelData[0].levels[5]: difficulty 6 is not 0 to 5");
  EXPECT_EQ(reader.problems()[1].text(), "LevelData[0].levels[6]: difficulty -1 is not 0 to 5");
}

TEST(GameDataDocuments, UnreadableDocumentsAreErrorsWithTheParserPosition) {
  struct Case {
    const char* text;
    // The expected position counted from 1, or 0 where the position is not checked.
    size_t byte;
  };
  // In the first text byte 28 is the brace after the stray comma. The fourth is 14 bytes long and
  // fails at 15, one past its end. "[1,2]" is valid JSON but not an object at the top, which also
  // counts as unreadable.
  for (const Case& c :
       {Case{R"({"LevelData":[{"chapter":1,}]})", 28}, Case{"", 0}, Case{"[1,2]", 0}, Case{R"({"LevelData":[)", 15},
        // A number beyond a double's range: an error, not an escaping exception.
        Case{R"({"LevelData":[{"chapter":1e99999}]})", 0}}) {
    GameConfigData data;
    GameDataReader reader(data);
    EXPECT_FALSE(reader.readLevels(c.text)) << c.text;
    // Asserted first because the lines below dereference the optional.
    ASSERT_TRUE(reader.error().has_value()) << c.text;
    EXPECT_EQ(reader.error()->document, "Config/LevelsData");
    if (c.byte != 0) {
      EXPECT_EQ(reader.error()->byte, c.byte) << c.text;
    }
    // A failed read leaves no chapters behind.
    EXPECT_TRUE(data.chapterConfigs.empty());
  }
}

TEST(GameDataDocuments, AMissingTopLevelArrayReadsAsEmpty) {
  GameConfigData data;
  GameDataReader reader(data);
  // The array stands under the wrong key. Unlike a text that does not parse, this is a problem and
  // not an error, so the read returns true.
  EXPECT_TRUE(reader.readItems(R"({"Items":[]})"));
  EXPECT_TRUE(data.itemsConfig.empty());
  ASSERT_EQ(reader.problems().size(), 1u);
  // The text has no path in front because the missing key belongs to the top level.
  EXPECT_EQ(reader.problems()[0].text(), "missing \"ItemsData\"");
}

TEST(AvatarsDocument, PriceDefaultsToZeroAndLaterDuplicatesWin) {
  GameConfigData data;
  GameDataReader reader(data);
  // Id 2 appears twice, first with its price as text. The later entry replaces the earlier one, so
  // 300 is found and not 150.
  ASSERT_TRUE(reader.readAvatars(R"({"AvatarsData":[{"id":1},{"id":2,"price":"150"},{"id":2,"price":300}]})"));
  EXPECT_EQ(data.GetAvatarCfg(1)->price, 0);
  EXPECT_EQ(data.GetAvatarCfg(2)->price, 300);
  EXPECT_EQ(data.GetAvatarCfg(3), nullptr);
  // For avatars neither a missing price nor a repeated id is reported. Items differ: there a
  // repeated id is a problem.
  EXPECT_TRUE(reader.problems().empty());
}

TEST(HeroesDocument, ReadsStatPairsUpgradePricesAndNumbersGivenAsText) {
  GameConfigData data;
  GameDataReader reader(data);
  // A stat is a pair, the added amount first and the multiplier second: speed [0.5,"1.25"] gives
  // speedAdd 0.5 and speedMulti 1.25.
  ASSERT_TRUE(reader.readHeroes(R"({"HeroesData":[
      {"id":1,"name":"Kaito","price":"0","speed":[0.5,"1.25"],"acce":[1,2],"nitro":[3,4],"handling":[5,6],
       "upgrade_price":{"acce":[10,20],"speed":[30],"handling":["40"],"nitro":[]}},
      {"id":1,"name":"Shadow","price":9}]})"));
  // Both heroes with id 1 stay in the list. The lookup returns the first, the opposite of avatars
  // and items, where the later one wins.
  ASSERT_EQ(data.GetHeroesConfig().size(), 2u);
  const HeroConfig* hero = data.GetHeroConfig(1);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->name, "Kaito");  // the first with the id
  EXPECT_FLOAT_EQ(hero->speedAdd, 0.5f);
  EXPECT_FLOAT_EQ(hero->speedMulti, 1.25f);
  EXPECT_FLOAT_EQ(hero->acceMulti, 2.0f);
  EXPECT_FLOAT_EQ(hero->nitroAdd, 3.0f);
  EXPECT_FLOAT_EQ(hero->handlingMulti, 6.0f);
  EXPECT_EQ(hero->upgradesPrice.at(HeroUpgradeType::ACCELERATOIN), (std::vector<int32_t>{10, 20}));
  EXPECT_EQ(hero->upgradesPrice.at(HeroUpgradeType::SPEED), (std::vector<int32_t>{30}));
  EXPECT_EQ(hero->upgradesPrice.at(HeroUpgradeType::HANDLING), (std::vector<int32_t>{40}));
  // An empty price list still creates an entry for its type, so at() does not throw here.
  EXPECT_TRUE(hero->upgradesPrice.at(HeroUpgradeType::NITRO).empty());
  // The second hero misses its stats and prices: defaults, each reported.
  const HeroConfig& second = data.GetHeroesConfig()[1];
  // Even without any upgrade prices, the four upgrade types have an entry.
  EXPECT_EQ(second.upgradesPrice.size(), 4u);
  EXPECT_FLOAT_EQ(second.speedMulti, 0.0f);
  // The four stat pairs and upgrade_price, all missing from the second hero. The repeated id adds
  // no problem here.
  EXPECT_EQ(reader.problems().size(), 5u);
  EXPECT_EQ(data.GetHeroConfig(2), nullptr);
}

TEST(HeroConfig, UpgradeTypeNames) {
  struct Case {
    int32_t type;
    const char* name;
  };
  // Valid types run from 1 to 4. A number on either side, negative ones included, gives an empty
  // name.
  for (const Case& c : {Case{0, ""}, Case{1, "acce"}, Case{2, "speed"}, Case{3, "handling"}, Case{4, "nitro"},
                        Case{5, ""}, Case{-1, ""}}) {
    EXPECT_EQ(HeroConfig::UpgradeType2Str(c.type), c.name) << c.type;
  }
}

TEST(AchievesDocument, CountTypesIgnoreCaseAndTiersDefaultToTheAchievementTexts) {
  GameConfigData data;
  GameDataReader reader(data);
  // The five achievements try the count type in capitals, in mixed case, in lower case, with the
  // unlisted word "max" and left out. The first tier of "Runner" has no title or description of
  // its own.
  ASSERT_TRUE(reader.readAchieves(R"({"AchievesData":[
      {"type_code":1,"count_type":"SUM","icon":"i","title":"Runner","desc":"Run",
       "list":[{"goal":3,"reward":5},{"title":"Sprinter","desc":"Faster","goal":"6","reward":10}]},
      {"type_code":2,"count_type":"Small","icon":"i","title":"t","desc":"d","list":[]},
      {"type_code":4,"count_type":"big","icon":"i","title":"t","desc":"d","list":[]},
      {"type_code":5,"count_type":"max","icon":"i","title":"t","desc":"d","list":[]},
      {"type_code":6,"icon":"i","title":"t","desc":"d","list":[]}]})"));
  ASSERT_EQ(data.AchievesConfig.size(), 5u);
  // The unlisted "max" and the missing count type both end as BIG, the fallback.
  const AchieveCountType expected[] = {AchieveCountType::SUM, AchieveCountType::SMALL, AchieveCountType::BIG,
                                       AchieveCountType::BIG, AchieveCountType::BIG};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(data.AchievesConfig[i].countType, expected[i]) << i;
  const AchieveConfig& runner = data.AchievesConfig[0];
  ASSERT_NE(runner.getSub(0), nullptr);
  // Taken from the achievement, since the tier has no title. The second tier keeps its own.
  EXPECT_EQ(runner.getSub(0)->title, "Runner");
  EXPECT_EQ(runner.getSub(0)->desc, "Run");
  // The tier's index comes from its place in the list, counted from 0; the document does not give
  // one.
  EXPECT_EQ(runner.getSub(1)->idx, 1);
  EXPECT_EQ(runner.getSub(1)->title, "Sprinter");
  EXPECT_EQ(runner.getSub(1)->desc, "Faster");
  EXPECT_EQ(runner.getSub(1)->goal, 6);
  EXPECT_EQ(runner.getSub(1)->reward, 10);
  // Indexes beyond the last tier and below 0 give null instead of reading outside the list.
  EXPECT_EQ(runner.getSub(2), nullptr);
  EXPECT_EQ(runner.getSub(-1), nullptr);
  // Neither the fallback count types nor the borrowed texts and empty lists count as problems.
  EXPECT_TRUE(reader.problems().empty());
}

TEST(ItemsDocument, UnitPriceIsTheFirstEntrysGemsPerUnit) {
  struct Case {
    const char* prices;
    int32_t unitPrice;
    size_t problems;
  };
  // The price is gems divided by quantity in whole numbers, rounded toward zero: 10 / 3 gives 3, 9
  // / 2 gives 4 and 10 / -3 gives -3. A quantity of 0 gives 0 instead of a division by zero, and
  // so does an empty list, the one case here that is also reported.
  for (const Case& c :
       {Case{R"([{"num":3,"gem":10}])", 3, 0}, Case{R"([{"num":1,"gem":25},{"num":5,"gem":100}])", 25, 0},
        Case{R"([{"num":0,"gem":25}])", 0, 0}, Case{R"([{"num":"2","gem":"9"}])", 4, 0},
        Case{R"([{"num":-3,"gem":10}])", -3, 0}, Case{"[]", 0, 1}}) {
    GameConfigData data;
    GameDataReader reader(data);
    ASSERT_TRUE(reader.readItems(std::string(R"({"ItemsData":[{"id":2,"name":"n","desc":"d","price_list":)") +
                                 c.prices + "}]}"));
    ASSERT_NE(data.getItem(2), nullptr) << c.prices;
    EXPECT_EQ(data.getItem(2)->getPrice(), c.unitPrice) << c.prices;
    EXPECT_EQ(reader.problems().size(), c.problems) << c.prices;
  }
}

TEST(ItemsDocument, MissingPriceListAndRepeatedIdsAreReported) {
  GameConfigData data;
  GameDataReader reader(data);
  // The first item has no price list, and the second repeats its id with a complete entry.
  ASSERT_TRUE(reader.readItems(R"({"ItemsData":[{"id":1,"name":"a","desc":"d"},
      {"id":1,"name":"b","desc":"d","price_list":[{"num":1,"gem":5}]}]})"));
  // The later item replaces the earlier one even though the repetition is reported.
  EXPECT_EQ(data.getItem(1)->name, "b");
  ASSERT_EQ(reader.problems().size(), 2u);
  EXPECT_EQ(reader.problems()[0].text(), "ItemsData[0]: missing \"price_list\"");
  EXPECT_EQ(reader.problems()[1].text(), "ItemsData[1]: item id 1 is listed twice");
}

TEST(JsonValues, TextsThatAreNotNumbersReadAsZeroWithAProblem) {
  GameConfigData data;
  GameDataReader reader(data);
  // Four values with three faults: a word as id, a price above the 32-bit range and an array as
  // price. The id " 4 " is fine, since spaces around a number given as text are accepted.
  ASSERT_TRUE(reader.readAvatars(R"({"AvatarsData":[{"id":"seven","price":1e12},{"id":" 4 ","price":[1]}]})"));
  // The unreadable id became 0, so the avatar is kept and found under that id rather than dropped.
  EXPECT_NE(data.GetAvatarCfg(0), nullptr);
  EXPECT_EQ(data.GetAvatarCfg(0)->price, 0);
  EXPECT_NE(data.GetAvatarCfg(4), nullptr);
  ASSERT_EQ(reader.problems().size(), 3u);
  EXPECT_EQ(reader.problems()[0].text(), "AvatarsData[0].id: \"seven\" is not a number");
  EXPECT_EQ(reader.problems()[1].text(), "AvatarsData[0].price: number out of the 32-bit range");
  EXPECT_EQ(reader.problems()[2].text(), "AvatarsData[1].price: expected an integer, found array");
}

}  // namespace
}  // namespace velkan
