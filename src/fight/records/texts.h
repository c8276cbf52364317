#pragma once
// Texts: every text a player sees, looked up by key in the chosen language.
//
// The texts live in assets/lang/<language>.json, one flat JSON object of
// key -> text per language. English ("english.json") is always loaded as
// well and answers for every key the chosen language lacks; a key that even
// English lacks is shown as the key itself, so a missing text is visible on
// the screen instead of blank.
//
// Keys: the framework's own captions keep their short names ("round",
// "fight", "ko"); every other text is "<screen or widget>.<name>" in lower
// camel case ("mainMenu.story", "shop.notEnoughGems", "results.nextLevel").
// Placeholders are %name% inside the text ("Round %round%"), filled by the
// second form of text() or by formatText.
//
// Until something loads a language, the first lookup loads English from the
// assets folder Resources::resolveAssetsDir finds, so a headless run or a
// test sees the English texts without setting anything up.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fight {

class Texts {
 public:
  static constexpr const char* kEnglish = "english";

  static Texts& getInstance();

  // Loads English and then `language` from `langDir`. False (an error
  // logged, the texts in use left as they were) when either file cannot be
  // read or is not an object of texts; values that are not texts are
  // skipped with a warning.
  bool load(const std::filesystem::path& langDir, const std::string& language);
  // Replaces the texts with the given documents' contents (tests, tools);
  // false as for load when either text is not an object of texts.
  bool loadDocuments(std::string_view englishJson, std::string_view chosenJson, std::string_view sourceName);

  // The chosen language's text, else the English one, else the key.
  // (Not const: the first lookup may load English.)
  std::string get(std::string_view key);
  // True when English or the chosen language has the key.
  bool has(std::string_view key);
  // The file name of the chosen language ("spanish"); "english" when none.
  const std::string& language() const { return language_; }

 private:
  using Map = std::map<std::string, std::string, std::less<>>;
  static bool parse(std::string_view json, std::string_view sourceName, Map& out);
  static bool readFile(const std::filesystem::path& path, Map& out);
  void ensureLoaded();

  Map english_;
  Map chosen_;
  std::string language_ = kEnglish;
  bool loaded_ = false;
};

// The text of `key` in the player's language (see Texts::get).
std::string text(std::string_view key);
// The text of `key` when the language files have it, else `fallback`: for
// texts the game data carries in English ("item.1.name" over the item's name).
std::string textOr(std::string_view key, std::string_view fallback);
// The same with placeholders filled in one pass (a name not given stays as
// it is): text("results.rounds", {{"%won%", "2"}, {"%lost%", "1"}}).
std::string text(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// Numbers, times and dates as every screen shows them, in the player's
// language (the patterns are texts under "format.*").
namespace format {
// A whole number, plain digits and a leading minus ("1000", "-5").
std::string count(long long value);
// A ratio 0..1 as a whole percentage: "75%" / "75 %".
std::string percent(float ratio);
// A percentage already counted: percentValue(40) -> "40%".
std::string percentValue(long long value);
// A number with `decimals` digits after the language's decimal mark ("1.5" / "1,5").
std::string decimal(double value, int decimals);
// The shortest form of a number (as %g), with the language's decimal mark: "0.5" / "0,5".
std::string number(double value);
// Whole seconds: "45 s".
std::string seconds(long long value);
// A stored "yyyy-MM-dd HH:mm[:ss]" date as the language writes it to the
// minute ("2027-01-05 14:03" / "05/01/2027 14:03"); other text unchanged.
std::string dateTime(std::string_view stored);
// Singular or plural of a counted word: counted(1, "unit.star") reads
// "unit.star.one", counted(3, ...) "unit.star.other", each with %count%.
std::string counted(long long value, std::string_view key);
}  // namespace format

}  // namespace fight
