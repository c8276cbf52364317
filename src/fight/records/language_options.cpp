/*
 * Turns one language document into the framework's own texts and fills placeholders in such texts.
 * loadFile reads the file and hands its content to readJson, which looks each key up in a table of
 * member pointers and writes the values into a copy that replaces the object only at the end. That
 * copy starts from the current object, so a key the document lacks keeps the text held before the
 * call, be it the built-in default or one from an earlier load.
 */
#include "fight/records/language_options.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/whole_file.h"
#include "engine/log.h"

namespace fight {
namespace {

using TextField = std::string LanguageOptions::*;

// Document key -> field. The keys are the field names.
const std::pair<const char*, TextField> kTextFields[] = {
    {"languageName", &LanguageOptions::languageName},
    {"round", &LanguageOptions::round},
    {"finalRound", &LanguageOptions::finalRound},
    {"fight", &LanguageOptions::fight},
    {"ko", &LanguageOptions::ko},
    {"timeOver", &LanguageOptions::timeOver},
    {"draw", &LanguageOptions::draw},
    {"perfect", &LanguageOptions::perfect},
    {"revived", &LanguageOptions::revived},
    {"combo", &LanguageOptions::combo},
    {"firstHit", &LanguageOptions::firstHit},
    {"counterHit", &LanguageOptions::counterHit},
    {"secondWind", &LanguageOptions::secondWind},
    {"parry", &LanguageOptions::parry},
    {"player1Wins", &LanguageOptions::player1Wins},
    {"player2Wins", &LanguageOptions::player2Wins},
    {"paused", &LanguageOptions::paused},
    {"resume", &LanguageOptions::resume},
    {"mainMenu", &LanguageOptions::mainMenu},
    {"back", &LanguageOptions::back},
    {"options", &LanguageOptions::options},
    {"music", &LanguageOptions::music},
    {"soundEffects", &LanguageOptions::soundEffects},
    {"musicVolume", &LanguageOptions::musicVolume},
    {"soundVolume", &LanguageOptions::soundVolume},
    {"on", &LanguageOptions::on},
    {"off", &LanguageOptions::off},
    {"congratulations", &LanguageOptions::congratulations},
    {"versusMode", &LanguageOptions::versusMode},
    {"playerVsPlayer", &LanguageOptions::playerVsPlayer},
    {"playerVsCpu", &LanguageOptions::playerVsCpu},
    {"cpuVsCpu", &LanguageOptions::cpuVsCpu},
    {"selectStage", &LanguageOptions::selectStage},
    {"playAgain", &LanguageOptions::playAgain},
    {"selectCharacters", &LanguageOptions::selectCharacters},
};

// A null member pointer means the key has no field here. A new field needs its own row in
// kTextFields, since readJson passes over an unlisted key without a message.
TextField findField(std::string_view key) {
  for (const auto& [name, field] : kTextFields) {
    if (key == name) return field;
  }
  return nullptr;
}

}  // namespace

bool LanguageOptions::readJson(std::string_view documentText, std::string_view sourceName) {
  // Syntax errors, invalid UTF-8 and numbers out of range alike.
  const nlohmann::json doc = nlohmann::json::parse(documentText, nullptr, false);
  // The parse call has exceptions turned off, so a failure shows only as a discarded value and has
  // to be tested before the document is used.
  if (doc.is_discarded()) {
    engine::Log::error("LanguageOptions: " + std::string(sourceName) + ": not valid JSON (damaged or cut short)");
    return false;
  }
  if (!doc.is_object()) {
    engine::Log::error("LanguageOptions: " + std::string(sourceName) + ": the document is not an object");
    return false;
  }
  // Read into a copy first so a bad document changes nothing.
  LanguageOptions next = *this;
  for (const auto& [key, value] : doc.items()) {
    // "<screen>.<name>" keys are the keyed texts fight::text reads.
    if (key.find('.') != std::string::npos) continue;
    const TextField field = findField(key);
    if (!field) continue;  // a text of the game's own screens (Texts)
    if (!value.is_string()) {
      engine::Log::warning("LanguageOptions: " + std::string(sourceName) + ": \"" + key + "\" is not a text");
      continue;
    }
    next.*field = value.get<std::string>();
  }
  *this = std::move(next);
  return true;
}

bool LanguageOptions::loadFile(const std::string& langDir, const std::string& fileName) {
  const std::filesystem::path path = std::filesystem::path(langDir) / (fileName + ".json");
  const std::optional<std::string> text = base::readWholeFile(path);
  if (!text) {
    engine::Log::error("LanguageOptions: cannot read " + path.string());
    return false;
  }
  // The full path serves as the source name, so the messages of readJson say which file they are
  // about.
  return readJson(*text, path.string());
}

std::vector<std::string> LanguageOptions::available(const std::string& langDir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code passed in, a missing folder gives an empty range, and so an empty list,
  // instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(langDir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      names.push_back(entry.path().stem().string());
    }
  }
  // Directory entries come in no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string formatText(std::string text, std::string_view key, std::string_view value) {
  // An empty key matches at every position, so the loop below would never end.
  if (key.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(key, pos)) != std::string::npos) {
    text.replace(pos, key.size(), value);
    // Going on behind the inserted value keeps a value that contains the key from being replaced
    // again. In "%number% Hits" with "12" for "%number%", the match at 0 gives "12 Hits" and the
    // search resumes at 2.
    pos += value.size();
  }
  return text;
}

}  // namespace fight
