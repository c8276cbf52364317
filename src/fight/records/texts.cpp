/*
 * Holds the keyed texts of the chosen language with English behind them, and builds displayed
 * strings from them. Both load paths fill local maps first and move them into the shared instance
 * only when everything was read, so a failed switch keeps the previous texts. Lookups load English
 * on first use if nothing was loaded before. The format helpers take their patterns from the same
 * texts, so the percent form, decimal mark and date order follow the language.
 */
#include "fight/records/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/whole_file.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "fight/records/language_options.h"

namespace fight {

Texts& Texts::getInstance() {
  static Texts texts;
  return texts;
}

// Adds to out and leaves it untouched when the document as a whole is unusable; a single value
// that is not a string is skipped with a warning.
bool Texts::parse(std::string_view json, std::string_view sourceName, Map& out) {
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::error("Texts: " + std::string(sourceName) + ": not a JSON object of texts");
    return false;
  }
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      engine::Log::warning("Texts: " + std::string(sourceName) + ": \"" + key + "\" is not a text");
      continue;
    }
    out[key] = value.get<std::string>();
  }
  return true;
}

bool Texts::loadDocuments(std::string_view englishJson, std::string_view chosenJson, std::string_view sourceName) {
  Map english;
  Map chosen;
  // Both documents must parse before either member changes. language_ is not touched on this path.
  if (!parse(englishJson, sourceName, english) || !parse(chosenJson, sourceName, chosen)) return false;
  english_ = std::move(english);
  chosen_ = std::move(chosen);
  loaded_ = true;
  return true;
}

bool Texts::readFile(const std::filesystem::path& path, Map& out) {
  const std::optional<std::string> json = base::readWholeFile(path);
  if (!json) {
    engine::Log::error("Texts: cannot read " + path.string());
    return false;
  }
  return parse(*json, path.string(), out);
}

bool Texts::load(const std::filesystem::path& langDir, const std::string& language) {
  // A file name, never a path: a stored choice cannot reach outside lang/.
  if (language.empty() || language.find_first_of("/\\") != std::string::npos || language == "." || language == "..") {
    engine::Log::error("Texts: \"" + language + "\" is not a language file name");
    return false;
  }
  Map english;
  Map chosen;
  if (!readFile(langDir / (std::string(kEnglish) + ".json"), english)) return false;
  // For English the chosen map stays empty and lookups fall through to the English one, so the
  // file is read once.
  if (language != kEnglish && !readFile(langDir / (language + ".json"), chosen)) return false;
  english_ = std::move(english);
  chosen_ = std::move(chosen);
  language_ = language;
  loaded_ = true;
  return true;
}

void Texts::ensureLoaded() {
  if (loaded_) return;
  loaded_ = true;  // one attempt: a missing folder leaves the keys showing
  load(engine::Resources::resolveAssetsDir(std::nullopt) / "lang", kEnglish);
}

std::string Texts::get(std::string_view key) {
  ensureLoaded();
  // Chosen language first, then English, then the key itself, so a missing text shows up on screen
  // as its key. An empty text counts as present and is returned as it is.
  if (auto it = chosen_.find(key); it != chosen_.end()) return it->second;
  if (auto it = english_.find(key); it != english_.end()) return it->second;
  return std::string(key);
}

bool Texts::has(std::string_view key) {
  ensureLoaded();
  return chosen_.count(key) != 0 || english_.count(key) != 0;
}

std::string text(std::string_view key) { return Texts::getInstance().get(key); }

std::string textOr(std::string_view key, std::string_view fallback) {
  Texts& texts = Texts::getInstance();
  // Asks has first, because get answers a missing key with the key and would never yield the
  // fallback.
  return texts.has(key) ? texts.get(key) : std::string(fallback);
}

// The names in values include their percent signs, and the first pair wins if a name is repeated.
// With "100% of %count%" and 5 for "%count%", the first candidate "% of %" matches nothing, so
// "100%" is copied and the search resumes at index 4; then "%count%" is found and the result is
// "100% of 5".
std::string text(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  const std::string pattern = Texts::getInstance().get(key);
  // One pass, so a value that itself reads like a placeholder stays as it is.
  std::string result;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const std::size_t open = pattern.find('%', pos);
    // When no opening mark is left, npos is passed on as it is: npos + 1 wraps to 0 and would
    // search the pattern from its start again.
    const std::size_t close = open == std::string::npos ? open : pattern.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string_view name(pattern.data() + open, close - open + 1);
    const auto* match = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
    result.append(pattern, pos, open - pos);
    if (match != values.end()) {
      result.append(match->second);
      pos = close + 1;
    } else {
      result.push_back('%');  // not a placeholder given: keep it, look for the next from the closing mark
      pos = open + 1;
    }
  }
  // Copies what follows the last placeholder, including a lone percent sign: a pattern "%value%%"
  // with 50 gives "50%".
  result.append(pattern, pos, std::string::npos);
  return result;
}

namespace format {

std::string count(long long value) { return std::to_string(value); }

std::string percentValue(long long value) {
  const std::string n = count(value);
  return text("format.percent", {{"%value%", n}});
}

// Rounds to the nearest whole percent, halves away from zero: 0.125 becomes 12.5 and then 13.
std::string percent(float ratio) { return percentValue(std::lround(static_cast<double>(ratio) * 100.0)); }

std::string decimal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 6), value);
  std::string out(buffer);
  // With 0 decimals there is no point to replace. With "," as the mark, 3.14159 at 2 decimals
  // becomes "3,14".
  if (const std::size_t dot = out.find('.'); dot != std::string::npos) out.replace(dot, 1, text("format.decimalMark"));
  return out;
}

std::string number(double value) {
  char buffer[64];
  // %g keeps six significant digits and drops trailing zeros: 2.50 gives "2.5", and 1234567 gives
  // "1.23457e+06".
  std::snprintf(buffer, sizeof buffer, "%g", value);
  std::string out(buffer);
  if (const std::size_t dot = out.find('.'); dot != std::string::npos) out.replace(dot, 1, text("format.decimalMark"));
  return out;
}

std::string seconds(long long value) {
  const std::string n = count(value);
  return text("format.seconds", {{"%value%", n}});
}

std::string dateTime(std::string_view stored) {
  // yyyy-MM-dd HH:mm
  const bool shaped = stored.size() >= 16 && stored[4] == '-' && stored[7] == '-' && stored[10] == ' ' && stored[13] == ':';
  if (!shaped) return std::string(stored);
  return text("format.dateTime", {{"%year%", stored.substr(0, 4)},
                                  {"%month%", stored.substr(5, 2)},
                                  {"%day%", stored.substr(8, 2)},
                                  {"%hour%", stored.substr(11, 2)},
                                  {"%minute%", stored.substr(14, 2)}});
}

std::string counted(long long value, std::string_view key) {
  const std::string n = count(value);
  // Only exactly 1 takes the ".one" text; 0, 2 and negative counts take ".other".
  const std::string form = std::string(key) + (value == 1 ? ".one" : ".other");
  return text(form, {{"%count%", n}});
}

}  // namespace format

}  // namespace fight
