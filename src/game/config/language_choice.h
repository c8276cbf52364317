#pragma once
// LanguageChoice: the language of the game's texts, one of the files in the
// assets' lang/ folder, each offered by the name it gives itself
// ("languageName": "Español"). The choice is stored as the file's name
// ("language" = "spanish") and applied at start and when it changes:
// English first, then the chosen file over it, so a text the file lacks
// stays English. A stored language whose file is gone or unreadable falls
// back to English with a warning.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Prefs;
}

namespace velkan {

class LanguageChoice {
 public:
  static constexpr const char* kPref = "language";
  static constexpr const char* kEnglish = "english";

  struct Offer {
    std::string file;  // "spanish"
    std::string name;  // "Español" (the file name when the file gives none)
  };
  // Every readable file of `langDir`, in file-name order.
  static std::vector<Offer> offered(const std::filesystem::path& langDir);
  // The stored file name, "english" when none is stored.
  static std::string stored(const engine::Prefs& prefs);
  // Puts English and then `file` into the framework's language record;
  // false (the record left as it was, an error logged) when `file` cannot
  // be read or is not a plain file name.
  static bool apply(const std::filesystem::path& langDir, const std::string& file);
  // Applies the stored choice; an unreadable one falls back to English.
  static void applyStored(const engine::Prefs& prefs, const std::filesystem::path& langDir);
  // Applies `file` and, when it could be read, stores it.
  static bool choose(engine::Prefs& prefs, const std::filesystem::path& langDir, const std::string& file);
  // The offer after `file` (wrapping round), or the first when it is not offered.
  static std::string next(const std::vector<Offer>& offers, const std::string& file);
};

}  // namespace velkan
