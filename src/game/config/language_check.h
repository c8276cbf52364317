#pragma once
// LanguageCheck: the --check-data pass over assets/lang/: every language
// file must be a JSON object of texts that has every key the English file
// has (a missing key would show the English text), each with every %name%
// placeholder the English text has, and no key the game does not know.
// Each problem names the file and the key.

#include <filesystem>
#include <string>
#include <vector>

namespace velkan {

class LanguageCheck {
 public:
  static constexpr const char* kReference = "english";

  static void run(const std::filesystem::path& langDir, std::vector<std::string>& problems);
};

}  // namespace velkan
