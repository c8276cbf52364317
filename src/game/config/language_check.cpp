/*
 * Compares the language files with the English one and appends a line of text for each fault
 * found. The English file is loaded first as the reference; without it nothing can be compared, so
 * the run ends there. Then the keys are checked in both directions, from the language file to the
 * reference for unknown ones and back again for missing ones.
 */
#include "game/config/language_check.h"

#include <algorithm>
#include <set>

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
  // With the last argument false the parser returns a discarded value instead of throwing, so a
  // broken file becomes a problem line.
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
  for (const std::string& name : names) {
    const std::filesystem::path file = langDir / (name + ".json");
    nlohmann::json doc;
    // One unreadable file does not end the pass. English itself goes through this loop too, which
    // is how its non-text values get reported.
    if (!readTexts(file, doc, problems)) continue;
    for (const auto& [key, value] : doc.items()) {
      if (!value.is_string()) problems.push_back(file.string() + ": \"" + key + "\" is not a text");
      if (!reference.contains(key)) problems.push_back(file.string() + ": unknown key \"" + key + "\"");
    }
    for (const auto& [key, value] : reference.items()) {
      if (!doc.contains(key)) {
        problems.push_back(file.string() + ": missing key \"" + key + "\" (the English text would show)");
      }
    }
  }
}

}  // namespace velkan
