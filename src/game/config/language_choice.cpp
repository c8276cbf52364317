/*
 * Lists the language files, applies one to the shared language records and remembers the choice in
 * the preferences. choose() and applyStored() both go through apply(), which builds the new record
 * aside and installs it after the loads succeed. next() works on a list from offered() and changes
 * nothing itself.
 */
#include "game/config/language_choice.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/prefs.h"
#include "base/whole_file.h"
#include "fight/records/fight_globals.h"
#include "fight/records/language_options.h"
#include "fight/records/texts.h"

namespace velkan {

std::vector<LanguageChoice::Offer> LanguageChoice::offered(const std::filesystem::path& langDir) {
  std::vector<Offer> offers;
  for (const std::string& file : fight::LanguageOptions::available(langDir.string())) {
    Offer offer{file, file};
    const auto text = base::readWholeFile(langDir / (file + ".json"));
    // An unreadable file is parsed as empty text, which is not valid JSON, so the test below skips
    // it like a broken one.
    const nlohmann::json doc = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) continue;  // --check-data names what is wrong with it
    if (auto it = doc.find("languageName"); it != doc.end() && it->is_string() && !it->get<std::string>().empty()) {
      offer.name = it->get<std::string>();
    }
    offers.push_back(std::move(offer));
  }
  return offers;
}

std::string LanguageChoice::stored(const engine::Prefs& prefs) {
  const std::string file = prefs.getString(kPref, kEnglish);
  // An empty stored name counts as no choice.
  return file.empty() ? kEnglish : file;
}

bool LanguageChoice::apply(const std::filesystem::path& langDir, const std::string& file) {
  // A file name, never a path: the stored text cannot reach outside lang/.
  const bool plain = !file.empty() && file.find_first_of("/\\") == std::string::npos && file != "." && file != "..";
  fight::LanguageOptions texts;
  texts.loadFile(langDir.string(), kEnglish);
  // The order matters: a name with a path in it stops before any file is opened for it, English is
  // not loaded over itself, and the shared texts are loaded after the local record has succeeded.
  const bool ok = plain && (file == kEnglish || texts.loadFile(langDir.string(), file)) &&
                  fight::Texts::getInstance().load(langDir, file);
  if (!plain) engine::Log::error("LanguageChoice: \"" + file + "\" is not a language file name");
  if (ok) fight::FightGlobals::getInstance().config.selectedLanguage = std::move(texts);
  return ok;
}

void LanguageChoice::applyStored(const engine::Prefs& prefs, const std::filesystem::path& langDir) {
  const std::string file = stored(prefs);
  if (!apply(langDir, file)) {
    engine::Log::warning("LanguageChoice: the stored language \"" + file + "\" cannot be read; using English");
    // The preference keeps the failed name, so the next start tries that language again.
    apply(langDir, kEnglish);
  }
}

bool LanguageChoice::choose(engine::Prefs& prefs, const std::filesystem::path& langDir, const std::string& file) {
  // Storing after a successful apply keeps an unusable name from replacing the previous choice.
  if (!apply(langDir, file)) return false;
  prefs.setString(kPref, file);
  return true;
}

std::string LanguageChoice::next(const std::vector<Offer>& offers, const std::string& file) {
  if (offers.empty()) return kEnglish;
  auto it = std::find_if(offers.begin(), offers.end(), [&](const Offer& o) { return o.file == file; });
  // The increment runs only when the file was found, since moving past end() is undefined. With
  // english, french and spanish offered, spanish wraps to english, and an unlisted german gives
  // english too.
  if (it == offers.end() || ++it == offers.end()) return offers.front().file;
  return it->file;
}

}  // namespace velkan
