// The --check-data pass over the language files: each problem names the
// file and the key, so a translator knows what to mend.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/config/language_check.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace velkan {
namespace {

TEST(LanguageCheckTest, EveryMissingKeyLostPlaceholderAndStrayKeyIsNamed) {
  test_support::TempDir dir;
  // The stream is a temporary that closes at the end of the statement, so each file is complete
  // before the check reads it.
  const auto write = [&dir](const std::string& name, const std::string& json) {
    std::ofstream(dir.path() / (name + ".json")) << json;
  };
  // A lone percent sign, as in "100% of", starts no placeholder, and placeholders may change their
  // order, as in the Spanish "won". Neither may be reported.
  write("english", R"({"round": "Round %round%", "won": "%name% won %score%", "odd": "100% of %count%", "quit": "Quit"})");
  write("spanish", R"({"round": "Asalto", "won": "%score% para %name%", "odd": "100 % de %count%", "extra": "x"})");
  write("french", R"({"round": "Manche %round%", "won": "%name% gagne %score%", "odd": "%count%", "quit": 3})");
  std::vector<std::string> problems;
  LanguageCheck::run(dir.path(), problems);
  const std::string es = (dir.path() / "spanish.json").string();
  const std::string fr = (dir.path() / "french.json").string();
  // The whole list is compared, so order counts and nothing extra may appear: french before
  // spanish, and an unknown key before the missing ones. The French "quit" is reported as no text,
  // not as missing too.
  EXPECT_EQ(problems, (std::vector<std::string>{
                          fr + ": \"quit\" is not a text",
                          es + ": unknown key \"extra\"",
                          es + ": missing key \"quit\" (the English text would show)",
                          es + ": \"round\" lacks the placeholder %round%",
                      }));
}

TEST(LanguageCheckTest, TheShippedLanguagesHaveNoProblem) {
  std::vector<std::string> problems;
  LanguageCheck::run(std::string(VELKAN_SOURCE_ASSETS) + "/lang", problems);
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace velkan
