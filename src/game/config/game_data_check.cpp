/*
 * Reads the game-data documents into one GameConfigData, then looks for records that contradict
 * each other or the ids passed in. Both steps only append lines to the caller's list and go on
 * after a finding, so one run reports as much as it can. The cross-checks expect data from a
 * complete read, since records that were not loaded would show up as missing.
 */
#include "game/config/game_data_check.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/resources.h"
#include "base/whole_file.h"
#include "game/config/game_data_reader.h"
#include "game/config/velkan_game_config.h"

namespace velkan {

namespace {

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The codes have gaps (3, 9, 10 and 12 are not among them), so a range test would not do.
bool isAchieveType(int32_t code) {
  static const int32_t kCodes[] = {1, 2, 4, 5, 6, 7, 8, 11, 13};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

void checkChapters(const GameConfigData& data, const std::vector<int>& fighterIds, const std::vector<int>& stageIds,
                   const std::string& levels, std::vector<std::string>& problems) {
  for (size_t c = 0; c < data.chapterConfigs.size(); ++c) {
    const ChapterConfig& chapter = data.chapterConfigs[c];
    const std::string where = levels + ": " + jsonPathAt("LevelData", c);
    // GetChapterConfig finds a chapter by position, while level codes are built from the chapter's
    // own number. The two agree only when element 0 is chapter 1, element 1 is chapter 2 and so
    // on.
    if (chapter.chapter != static_cast<int32_t>(c) + 1) {
      problems.push_back(where + ": chapter " + std::to_string(chapter.chapter) + " stands at position " +
                         std::to_string(c + 1) + " (chapters are listed 1, 2, 3, ...)");
    }
    if (chapter.levels.size() < 3) {
      problems.push_back(where + ": chapter " + std::to_string(chapter.chapter) +
                         " has fewer than 3 levels, so it can never count as passed");
    }
    // The hero record and the fighter are separate requirements, so a hero lacking both gives two
    // lines.
    if (data.GetHeroConfig(chapter.heroId) == nullptr) {
      problems.push_back(where + ": hero " + std::to_string(chapter.heroId) + " is not in HeroesData");
    }
    if (!fighterIds.empty() && !contains(fighterIds, chapter.heroId)) {
      problems.push_back(where + ": hero " + std::to_string(chapter.heroId) + " has no fighter");
    }
    for (size_t l = 0; l < chapter.levels.size(); ++l) {
      const int32_t stage = chapter.levels[l].mapId;
      // With an empty id list every level would be reported, so the test is skipped.
      if (!stageIds.empty() && !contains(stageIds, stage)) {
        problems.push_back(where + ".levels[" + std::to_string(l) + "]: stage " + std::to_string(stage) +
                           " does not exist");
      }
    }
  }
}

void checkHeroes(const GameConfigData& data, const std::vector<int>& fighterIds, const std::string& heroes,
                 std::vector<std::string>& problems) {
  std::set<int32_t> seenHeroes;
  for (size_t h = 0; h < data.heroesConfig.size(); ++h) {
    const int32_t id = data.heroesConfig[h].id;
    const std::string where = heroes + ": " + jsonPathAt("HeroesData", h);
    // insert returns false in its second member when the id is already in the set, so the first
    // entry passes and each later one is reported.
    if (!seenHeroes.insert(id).second)
      problems.push_back(where + ": hero id " + std::to_string(id) + " is listed twice");
    if (!fighterIds.empty() && !contains(fighterIds, id)) {
      problems.push_back(where + ": hero " + std::to_string(id) + " has no fighter");
    }
    // Hero h is offered once chapter h - 2 is passed; heroes 1 and 2 always are.
    if (id >= 3) {
      // Hero 5 needs chapter 3, for example. The lookup gives nullptr when there are fewer
      // chapters than that. A chapter with too few levels is reported by checkChapters too, and
      // here once more for the hero it holds back.
      const ChapterConfig* unlocking = data.GetChapterConfig(id - 2);
      if (unlocking == nullptr || unlocking->levels.size() < 3) {
        problems.push_back(where + ": hero " + std::to_string(id) + " can never be unlocked (it needs chapter " +
                           std::to_string(id - 2) + " with at least 3 levels)");
      }
    } else if (id < 1) {
      problems.push_back(where + ": hero id " + std::to_string(id) + " is not a roster position");
    }
  }
}

void checkItemsAndAchievements(const GameConfigData& data, const std::string& items, const std::string& achieves,
                               std::vector<std::string>& problems) {
  // The id is a constant in the code, so the data has to supply an item under exactly that number.
  if (data.getItem(VelkanGameConfig::ITEM_ID_BOOSTER_TIME) == nullptr) {
    problems.push_back(items + ": no item " + std::to_string(VelkanGameConfig::ITEM_ID_BOOSTER_TIME) +
                       " (the time booster)");
  }
  for (size_t a = 0; a < data.AchievesConfig.size(); ++a) {
    const AchieveConfig& achieve = data.AchievesConfig[a];
    if (!isAchieveType(achieve.type)) {
      problems.push_back(achieves + ": " + jsonPathAt("AchievesData", a) + ": type_code " +
                         std::to_string(achieve.type) + " is not an achievement type");
    }
  }
}

}  // namespace

// The result is false only when a document could not be read or parsed. Smaller problems, such as
// a missing key, are listed but leave it true, so the cross-checks still run on the values that
// were read.
bool GameDataCheck::readDocuments(const engine::Resources& resources, GameConfigData& data,
                                  std::vector<std::string>& problems) {
  GameDataReader reader(data);
  bool allRead = true;
  for (std::string_view document : GameDataReader::kDocuments) {
    const auto path = resources.pathOf(document);
    const std::string file = path ? path->string() : std::string(document);
    // A document without a path and a file that cannot be read both end as nullopt and share the
    // report below.
    const std::optional<std::string> text = path ? base::readWholeFile(*path) : std::nullopt;
    if (!text) {
      problems.push_back(file + ": cannot be read");
      allRead = false;
      continue;
    }
    if (!reader.read(document, *text)) {
      // Each path on which read returns false has set the error first, so it can be dereferenced
      // here.
      problems.push_back(file + ": malformed at byte " + std::to_string(reader.error()->byte) + ": " +
                         reader.error()->message);
      allRead = false;
    }
  }
  // The reader collects these across all documents, so they are added once after the loop; inside
  // it, earlier ones would be repeated for each further document.
  for (const GameDataProblem& problem : reader.problems()) {
    const auto path = resources.pathOf(problem.document);
    problems.push_back((path ? path->string() : problem.document) + ": " + problem.text());
  }
  return allRead;
}

namespace {

// Amounts that change a balance: a price, quantity or reward of 0 or less would give
// currency away (a negative price credits gems) or divide the unit price by zero.
void checkAmounts(const GameConfigData& data, const std::string& heroes, const std::string& items,
                  const std::string& achieves, std::vector<std::string>& problems) {
  // Takes int64_t so that the different amounts can share one message format.
  auto refuse = [&problems](const std::string& where, const char* what, int64_t value) {
    problems.push_back(where + ": " + what + " " + std::to_string(value) + " is not above 0");
  };
  for (size_t h = 0; h < data.heroesConfig.size(); ++h) {
    const HeroConfig& hero = data.heroesConfig[h];
    const std::string where = heroes + ": " + jsonPathAt("HeroesData", h);
    // A price of 0 is a hero given away (the first one).
    if (hero.price < 0) problems.push_back(where + ": price " + std::to_string(hero.price) + " is below 0");
    // The path names the upgrade type and the position in its list, as the entry stands in the
    // document: ".upgrade_price.", the type's name, then "[0]".
    for (const auto& [type, prices] : hero.upgradesPrice)
      for (size_t i = 0; i < prices.size(); ++i)
        if (prices[i] <= 0)
          refuse(where + ".upgrade_price." + HeroConfig::UpgradeType2Str(static_cast<int32_t>(type)) + "[" +
                     std::to_string(i) + "]",
                 "price", prices[i]);
  }
  // Items are kept in a map by id, with no trace of their position in the document, so the message
  // names the id instead of an index.
  for (const auto& [id, item] : data.itemsConfig) {
    for (size_t p = 0; p < item.priceList.size(); ++p) {
      const std::string where = items + ": item " + std::to_string(id) + ".price_list[" + std::to_string(p) + "]";
      if (item.priceList[p].num <= 0) refuse(where, "num", item.priceList[p].num);
      if (item.priceList[p].gem <= 0) refuse(where, "gem", item.priceList[p].gem);
    }
  }
  // sub.idx is the tier's position in the document's list, set by GameDataReader::readAchieves, so
  // the path points at the right tier.
  for (size_t a = 0; a < data.AchievesConfig.size(); ++a)
    for (const AchieveSubConfig& sub : data.AchievesConfig[a].subList)
      if (sub.reward <= 0)
        refuse(achieves + ": " + jsonPathAt("AchievesData", a) + ".list[" + std::to_string(sub.idx) + "]", "reward",
               sub.reward);
}

}  // namespace

// Resolves each file name once and shares it among the checks. fileOf must hold a callable, as
// calling an empty std::function throws. Amounts are checked last, so their lines follow the
// structural ones.
void GameDataCheck::checkConsistency(const GameConfigData& data, const std::vector<int>& fighterIds,
                                     const std::vector<int>& stageIds, const FileOf& fileOf,
                                     std::vector<std::string>& problems) {
  const std::string levels = fileOf(GameDataReader::LEVELS_DOC);
  const std::string heroes = fileOf(GameDataReader::HEROES_DOC);
  const std::string items = fileOf(GameDataReader::ITEMS_DOC);
  const std::string achieves = fileOf(GameDataReader::ACHIEVES_DOC);
  checkChapters(data, fighterIds, stageIds, levels, problems);
  checkHeroes(data, fighterIds, heroes, problems);
  checkItemsAndAchievements(data, items, achieves, problems);
  checkAmounts(data, heroes, items, achieves, problems);
}

}  // namespace velkan
