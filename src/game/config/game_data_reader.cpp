/*
 * Parses one JSON document at a time and fills the matching containers of the shared
 * GameConfigData. read picks the method by document name; that method empties its containers, has
 * parse deliver the top-level array and converts the elements one by one. A fault that spoils the
 * whole document ends in error_ and a false result, while a fault in one place is added to
 * problems_ and reading goes on. Since the containers are emptied before parsing, a failed read
 * leaves them empty and does not bring back the earlier records.
 */
#include "game/config/game_data_reader.h"

#include <string>

#include "game/config/json_field_reader.h"

namespace velkan {

namespace {

// True when the element is an object; records a problem otherwise.
bool expectObject(JsonFieldReader& reader, const nlohmann::json& value, const std::string& where) {
  if (value.is_object()) return true;
  reader.problem(where, std::string("expected an object, found ") + value.type_name());
  return false;
}

// Ignores the case of ASCII letters, so "Sum" and "SUM" both give SUM. Any other text, an empty
// one included, counts as BIG.
AchieveCountType countTypeOf(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "small") return AchieveCountType::SMALL;
  if (lower == "sum") return AchieveCountType::SUM;
  return AchieveCountType::BIG;
}

}  // namespace

// Returns the array stored under topKey, or nullopt with error_ set when the text is not JSON or
// its root is not an object. The optional holds a json of its own, so the result outlives the
// local document.
std::optional<nlohmann::json> GameDataReader::parse(std::string_view document, std::string_view text,
                                                    std::string_view topKey) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    error_ = GameDataError{std::string(document), e.byte, e.what()};
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double is reported as out of range, with no
    // position; it is a malformed document all the same.
    error_ = GameDataError{std::string(document), 0, e.what()};
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error_ = GameDataError{std::string(document), 0, std::string("expected a JSON object, found ") + doc.type_name()};
    return std::nullopt;
  }
  JsonFieldReader reader(std::string(document), problems_);
  return reader.readArray(doc, topKey, "");
}

// An unknown name sets error_ and leaves the data untouched.
bool GameDataReader::read(std::string_view document, std::string_view text) {
  if (document == LEVELS_DOC) return readLevels(text);
  if (document == AVATARS_DOC) return readAvatars(text);
  if (document == HEROES_DOC) return readHeroes(text);
  if (document == ACHIEVES_DOC) return readAchieves(text);
  if (document == ITEMS_DOC) return readItems(text);
  error_ = GameDataError{std::string(document), 0, "unknown game-data document"};
  return false;
}

bool GameDataReader::readLevels(std::string_view text) {
  data_.chapterConfigs.clear();
  data_.levelConfigs.clear();
  auto chapters = parse(LEVELS_DOC, text, "LevelData");
  if (!chapters) return false;
  JsonFieldReader reader(std::string(LEVELS_DOC), problems_);
  for (size_t c = 0; c < chapters->size(); ++c) {
    const nlohmann::json& obj = (*chapters)[c];
    const std::string where = jsonPathAt("LevelData", c);
    // A skipped element does not shift the paths of those after it, because `where` is built from
    // the document index.
    if (!expectObject(reader, obj, where)) continue;
    ChapterConfig chapter;
    chapter.chapter = reader.readInt(obj, "chapter", where);
    chapter.heroId = reader.readInt(obj, "hero", where);
    const nlohmann::json& levels = reader.readArray(obj, "levels", where);
    // Level codes leave two digits for the position. In chapter 2 the 99th level is 299, but the
    // 101st would be 301, the code of chapter 3's first level. The excess is reported and the
    // levels are still read.
    if (levels.size() > 99) reader.problem(where, "more than 99 levels in one chapter");
    for (size_t i = 0; i < levels.size(); ++i) {
      const std::string levelWhere = jsonPathAt(where + ".levels", i);
      LevelConfig level;
      // The code is set before the element is examined: the first level of chapter 2 is 2 * 100 +
      // 0 + 1 = 201.
      level.level = chapter.chapter * 100 + static_cast<int32_t>(i) + 1;
      if (expectObject(reader, levels[i], levelWhere)) {
        level.mapId = reader.readInt(levels[i], "stage", levelWhere);
        level.type = reader.readInt(levels[i], "type", levelWhere);
        // Optional keys are tested first, so leaving one out keeps the LevelConfig default and is
        // no problem.
        if (reader.has(levels[i], "time")) level.timeLimit = reader.readInt(levels[i], "time", levelWhere);
        if (reader.has(levels[i], "rounds")) level.numRounds = reader.readInt(levels[i], "rounds", levelWhere);
        if (reader.has(levels[i], "difficulty")) {
          level.difficulty = reader.readInt(levels[i], "difficulty", levelWhere);
          if (level.difficulty < 0 || level.difficulty > 5) {
            reader.problem(levelWhere, "difficulty " + std::to_string(level.difficulty) + " is not 0 to 5");
            // A value such as 6 is reported and replaced, so the only difficulties taken from a
            // document are 0 to 5.
            level.difficulty = -1;
          }
        }
      }
      // An entry that is not an object is still added, with default fields, so the levels after it
      // keep their place and their code.
      chapter.levels.push_back(level);
    }
    data_.chapterConfigs.push_back(chapter);
    // The map holds copies beside those in the chapter, so a later edit to one is not seen in the
    // other. When two chapters share a number, the later level takes the code in the map, while
    // both chapters stay in the list.
    for (const LevelConfig& level : chapter.levels) data_.levelConfigs[level.level] = level;
  }
  return true;
}

bool GameDataReader::readAvatars(std::string_view text) {
  data_.avatarsCfg.clear();
  auto avatars = parse(AVATARS_DOC, text, "AvatarsData");
  if (!avatars) return false;
  JsonFieldReader reader(std::string(AVATARS_DOC), problems_);
  for (size_t i = 0; i < avatars->size(); ++i) {
    const std::string where = jsonPathAt("AvatarsData", i);
    if (!expectObject(reader, (*avatars)[i], where)) continue;
    AvatarConfig avatar;
    avatar.id = reader.readInt((*avatars)[i], "id", where);
    avatar.price = reader.readInt((*avatars)[i], "price", where, false);
    // An id that comes again replaces the earlier avatar.
    data_.avatarsCfg[avatar.id] = avatar;
  }
  return true;
}

bool GameDataReader::readHeroes(std::string_view text) {
  data_.heroesConfig.clear();
  auto heroes = parse(HEROES_DOC, text, "HeroesData");
  if (!heroes) return false;
  JsonFieldReader reader(std::string(HEROES_DOC), problems_);
  for (size_t h = 0; h < heroes->size(); ++h) {
    const nlohmann::json& obj = (*heroes)[h];
    const std::string where = jsonPathAt("HeroesData", h);
    if (!expectObject(reader, obj, where)) continue;
    HeroConfig hero;
    hero.id = reader.readInt(obj, "id", where);
    hero.name = reader.readText(obj, "name", where);
    hero.price = reader.readInt(obj, "price", where);
    struct Pair {
      const char* key;
      float* add;
      float* multi;
    };
    // The pointers lead into the local `hero`, which lets one loop fill all four pairs. They are
    // used only within this iteration.
    const Pair pairs[] = {{"speed", &hero.speedAdd, &hero.speedMulti},
                          {"acce", &hero.acceAdd, &hero.acceMulti},
                          {"nitro", &hero.nitroAdd, &hero.nitroMulti},
                          {"handling", &hero.handlingAdd, &hero.handlingMulti}};
    for (const Pair& pair : pairs) {
      const nlohmann::json& values = reader.readArray(obj, pair.key, where);
      const std::string pairWhere = where + "." + pair.key;
      // Tests for the key first, so an absent pair is not also reported as having the wrong
      // length. A wrong length does not stop the reading: one number sets only the add value, and
      // a third is ignored.
      if (reader.has(obj, pair.key) && values.size() != 2) {
        reader.problem(pairWhere, "expected two numbers");
      }
      if (values.size() > 0) *pair.add = reader.readFloat(values[0], pairWhere + "[0]");
      if (values.size() > 1) *pair.multi = reader.readFloat(values[1], pairWhere + "[1]");
    }
    const bool hasUpgrades = reader.has(obj, "upgrade_price");
    if (!hasUpgrades) reader.problem(where, "missing \"upgrade_price\"");
    // at() throws on an absent key, hence the test. The conditional yields a temporary json, which
    // the const reference keeps alive to the end of this iteration.
    const nlohmann::json& upgrades = hasUpgrades ? obj.at("upgrade_price") : nlohmann::json::object();
    if (hasUpgrades && !upgrades.is_object()) {
      reader.problem(where + ".upgrade_price", "expected an object");
    }
    for (HeroUpgradeType type : kHeroUpgradeTypes) {
      // Indexing creates the entry, so every hero gets a list for each upgrade type, empty when
      // the document gives no prices. Moving this below the `continue` would leave those types out
      // of the map.
      std::vector<int32_t>& prices = hero.upgradesPrice[type];
      if (!hasUpgrades || !upgrades.is_object()) continue;
      const std::string name = HeroConfig::UpgradeType2Str(static_cast<int32_t>(type));
      const nlohmann::json& list = reader.readArray(upgrades, name, where + ".upgrade_price");
      for (size_t i = 0; i < list.size(); ++i) {
        prices.push_back(reader.toInt(list[i], jsonPathAt(where + ".upgrade_price." + name, i)));
      }
    }
    data_.heroesConfig.push_back(hero);
  }
  return true;
}

bool GameDataReader::readAchieves(std::string_view text) {
  data_.AchievesConfig.clear();
  auto achieves = parse(ACHIEVES_DOC, text, "AchievesData");
  if (!achieves) return false;
  JsonFieldReader reader(std::string(ACHIEVES_DOC), problems_);
  for (size_t a = 0; a < achieves->size(); ++a) {
    const nlohmann::json& obj = (*achieves)[a];
    const std::string where = jsonPathAt("AchievesData", a);
    if (!expectObject(reader, obj, where)) continue;
    AchieveConfig achieve;
    achieve.type = reader.readInt(obj, "type_code", where);
    achieve.countType = countTypeOf(reader.readText(obj, "count_type", where, false));
    achieve.icon = reader.readText(obj, "icon", where);
    achieve.title = reader.readText(obj, "title", where);
    achieve.desc = reader.readText(obj, "desc", where);
    const nlohmann::json& tiers = reader.readArray(obj, "list", where);
    for (size_t i = 0; i < tiers.size(); ++i) {
      const std::string tierWhere = jsonPathAt(where + ".list", i);
      AchieveSubConfig tier;
      tier.idx = static_cast<int32_t>(i);
      // A tier starts with the achievement's title and description and replaces them only where it
      // has its own.
      tier.title = achieve.title;
      tier.desc = achieve.desc;
      if (expectObject(reader, tiers[i], tierWhere)) {
        if (reader.has(tiers[i], "title")) tier.title = reader.readText(tiers[i], "title", tierWhere);
        if (reader.has(tiers[i], "desc")) tier.desc = reader.readText(tiers[i], "desc", tierWhere);
        tier.goal = reader.readInt(tiers[i], "goal", tierWhere);
        tier.reward = reader.readInt(tiers[i], "reward", tierWhere);
      }
      // Added even when the entry was not an object, so a tier's idx stays equal to its position
      // in subList.
      achieve.subList.push_back(tier);
    }
    data_.AchievesConfig.push_back(achieve);
  }
  return true;
}

bool GameDataReader::readItems(std::string_view text) {
  data_.itemsConfig.clear();
  auto items = parse(ITEMS_DOC, text, "ItemsData");
  if (!items) return false;
  JsonFieldReader reader(std::string(ITEMS_DOC), problems_);
  for (size_t n = 0; n < items->size(); ++n) {
    const nlohmann::json& obj = (*items)[n];
    const std::string where = jsonPathAt("ItemsData", n);
    if (!expectObject(reader, obj, where)) continue;
    ItemConfig item;
    item.id = reader.readInt(obj, "id", where);
    item.name = reader.readText(obj, "name", where);
    item.desc = reader.readText(obj, "desc", where);
    const nlohmann::json& prices = reader.readArray(obj, "price_list", where);
    // The key is tested so that this message appears only for a list that is present but empty.
    if (reader.has(obj, "price_list") && prices.empty()) {
      reader.problem(where + ".price_list", "needs at least one entry");
    }
    for (size_t i = 0; i < prices.size(); ++i) {
      const std::string priceWhere = jsonPathAt(where + ".price_list", i);
      ItemPrice price;
      if (expectObject(reader, prices[i], priceWhere)) {
        price.num = reader.readInt(prices[i], "num", priceWhere);
        price.gem = reader.readInt(prices[i], "gem", priceWhere);
      }
      item.priceList.push_back(price);
    }
    // The unit price comes from the first entry by whole-number division: 100 gems for 3 pieces
    // gives 33. With no entry, or a num of 0, the division is skipped and the price keeps its
    // default.
    if (!item.priceList.empty() && item.priceList[0].num != 0) {
      item.price = item.priceList[0].gem / item.priceList[0].num;
    }
    // Must come before the assignment below, which creates the entry; after it, every item would
    // look like a duplicate. The later item replaces the earlier one.
    if (data_.itemsConfig.count(item.id) != 0) {
      reader.problem(where, "item id " + std::to_string(item.id) + " is listed twice");
    }
    data_.itemsConfig[item.id] = item;
  }
  return true;
}

}  // namespace velkan
