/*
 * Compares the language files in a folder with the English one and appends a line per problem
 * found. run() lists the names, loads the reference, then walks each file in two directions: its
 * own keys against the reference, and the reference's keys against it. Without a usable reference
 * it stops early, since there is nothing to compare with; another unreadable file is reported and
 * skipped.
 */
#include "game/config/language_check.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/whole_file.h"
#include "fight/records/language_options.h"

namespace velkan {
namespace {

// The document's texts; false with a problem when it is not an object.
bool readTexts(const std::filesystem::path& file, nlohmann::json& doc, std::vector<std::string>& problems) {
  const std::optional<std::string> text = base::readWholeFile(file);
  if (!text) {
    problems.push_back(file.string() + ": cannot be read");
    return false;
  }
  // The false argument turns parse exceptions off; bad input comes back as a discarded value,
  // tested next.
  doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) {
    problems.push_back(file.string() + ": not valid JSON (cut short or mistyped)");
    return false;
  }
  if (!doc.is_object()) {
    problems.push_back(file.string() + ": not an object of texts");
    return false;
  }
  return true;
}

// The %name% placeholders of a text ("Round %round%" -> "%round%").
std::vector<std::string> placeholders(const std::string& text) {
  std::vector<std::string> names;
  std::size_t open = text.find('%');
  while (open != std::string::npos) {
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string name = text.substr(open, close - open + 1);
    // An empty pair "%%" is no placeholder. The character is taken as unsigned because isalnum is
    // undefined for negative values, which bytes of accented letters can be.
    const bool word = close > open + 1 && std::all_of(name.begin() + 1, name.end() - 1, [](unsigned char c) {
      return std::isalnum(c) != 0 || c == '_';
    });
    if (word) {
      names.push_back(name);
      open = text.find('%', close + 1);
    } else {
      // In "100% %name%" the first pair is "% %", whose space fails the word test; searching again
      // from its closing mark then finds "%name%".
      open = close;  // "100%" then "%name%": the second mark may open one
    }
  }
  return names;
}

}  // namespace

void LanguageCheck::run(const std::filesystem::path& langDir, std::vector<std::string>& problems) {
  const std::vector<std::string> names = fight::LanguageOptions::available(langDir.string());
  if (std::find(names.begin(), names.end(), kReference) == names.end()) {
    problems.push_back((langDir / (std::string(kReference) + ".json")).string() +
                       ": missing; it is the fallback of every other language");
    return;
  }
  nlohmann::json reference;
  if (!readTexts(langDir / (std::string(kReference) + ".json"), reference, problems)) return;
  // The reference is in this list as well, so its own values are also checked for being texts.
  for (const std::string& name : names) {
    const std::filesystem::path file = langDir / (name + ".json");
    nlohmann::json doc;
    if (!readTexts(file, doc, problems)) continue;
    for (const auto& [key, value] : doc.items()) {
      if (!value.is_string()) problems.push_back(file.string() + ": \"" + key + "\" is not a text");
      if (!reference.contains(key)) problems.push_back(file.string() + ": unknown key \"" + key + "\"");
    }
    for (const auto& [key, value] : reference.items()) {
      if (!doc.contains(key)) {
        problems.push_back(file.string() + ": missing key \"" + key + "\" (the English text would show)");
        continue;
      }
      // A placeholder the English text fills and this one lacks would lose a number or a name.
      if (!value.is_string() || !doc[key].is_string()) continue;
      const std::string own = doc[key].get<std::string>();
      for (const std::string& name : placeholders(value.get<std::string>())) {
        // Presence is enough: order and count may differ, so a translation can move "%round%" to
        // the front.
        if (own.find(name) == std::string::npos) {
          problems.push_back(file.string() + ": \"" + key + "\" lacks the placeholder " + name);
        }
      }
    }
  }
}

}  // namespace velkan
