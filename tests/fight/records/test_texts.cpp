// Texts by key: the chosen language, English under it, the key when even
// English lacks a text; placeholders filled in one pass; a bad file changes
// nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "engine/log_capture.h"
#include "fight/records/texts.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

// Texts is one shared instance, so whatever a test loads stays in use for the tests that run after
// it. Each test therefore fills that instance from its own temporary folder, from JSON strings or
// from the shipped assets, then checks what the lookup and format functions return, and TearDown
// loads the shipped English again whatever the outcome.
class TextsTest : public ::testing::Test {
 protected:
  void TearDown() override { fight::Texts::getInstance().load(VELKAN_SOURCE_ASSETS "/lang", "english"); }
  void write(const std::string& name, const std::string& json) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a following load reads it.
    std::ofstream(dir.path() / (name + ".json")) << json;
  }
  test_support::TempDir dir;
};

TEST_F(TextsTest, TheChosenLanguageThenEnglishThenTheKey) {
  write("english", R"({"menu.story": "Story", "menu.quit": "Quit", "round": "Round %round%"})");
  // "menu.quit" is left out and "round" is a number, so the two ways a key can fail in the chosen
  // language are both present; neither makes the load fail.
  write("spanish", R"({"menu.story": "Historia", "round": 7})");
  engine::LogCapture log;
  ASSERT_TRUE(fight::Texts::getInstance().load(dir.path(), "spanish"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "Texts: " + (dir.path() / "spanish.json").string() + ": \"round\" is not a text"));
  struct Case {
    const char* key;
    const char* shown;
  };
  // One case for each step of the fallback: found in Spanish, absent from Spanish, present there
  // but not a text, and absent from both files.
  for (const Case& c : {Case{"menu.story", "Historia"}, Case{"menu.quit", "Quit"}, Case{"round", "Round %round%"},
                        Case{"menu.gone", "menu.gone"}}) {
    EXPECT_EQ(fight::text(c.key), c.shown) << c.key;
  }
  EXPECT_EQ(fight::Texts::getInstance().language(), "spanish");
  // text() answers a missing key with the key itself, so has() is the way to tell a missing text
  // from a real one.
  EXPECT_FALSE(fight::Texts::getInstance().has("menu.gone"));
}

TEST_F(TextsTest, AFileThatCannotBeReadLeavesTheTextsInUse) {
  write("english", R"({"menu.story": "Story"})");
  // The string is cut off before its closing quote, so the document does not parse, yet its key is
  // one in use: a load that applied what it had read so far would change "Story".
  write("broken", R"({"menu.story": "Hist)");
  ASSERT_TRUE(fight::Texts::getInstance().load(dir.path(), "english"));
  engine::LogCapture log;
  // A file that does not parse, a file that does not exist, a name that leads out of the folder,
  // and an empty name. The old text and the old language name are checked after each one, so a
  // half-done switch would show.
  for (const char* language : {"broken", "absent", "../english", ""}) {
    EXPECT_FALSE(fight::Texts::getInstance().load(dir.path(), language)) << language;
    EXPECT_EQ(fight::text("menu.story"), "Story") << language;
    EXPECT_EQ(fight::Texts::getInstance().language(), "english");
  }
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Texts: \"../english\" is not a language file name"));
}

TEST_F(TextsTest, PlaceholdersAreFilledOnceEach) {
  ASSERT_TRUE(fight::Texts::getInstance().loadDocuments(
      R"({"won": "%winner% won %a%-%b%", "odd": "100% of %name%", "same": "%n% and %n%"})", "{}", "test"));
  EXPECT_EQ(fight::text("won", {{"%winner%", "Brann"}, {"%a%", "2"}, {"%b%", "1"}}), "Brann won 2-1");
  // A value that reads like a placeholder is not filled again.
  EXPECT_EQ(fight::text("won", {{"%winner%", "%a%"}, {"%a%", "2"}, {"%b%", "0"}}), "%a% won 2-0");
  // The first percent sign stands alone. Pairing it with the next one would read "% of %" as a
  // placeholder and leave %name% unfilled.
  EXPECT_EQ(fight::text("odd", {{"%name%", "Brann"}}), "100% of Brann");
  EXPECT_EQ(fight::text("same", {{"%n%", "3"}}), "3 and 3");
  EXPECT_EQ(fight::text("won"), "%winner% won %a%-%b%");
}

TEST_F(TextsTest, NumbersTimesAndDatesFollowTheLanguage) {
  struct Case {
    const char* language;
    std::string percent, number, seconds, date, one, many, odd;
  };
  const Case cases[] = {
      {"english", "75%", "0.5", "45 s", "2027-01-05 14:03", "1 gem", "3 gems", "2027-1-5"},
      {"spanish", "75 %", "0,5", "45 s", "05/01/2027 14:03", "1 gema", "3 gemas", "2027-1-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(fight::Texts::getInstance().load(VELKAN_SOURCE_ASSETS "/lang", c.language));
    // 74.9 percent is rounded to 75; cutting off the decimals would give 74.
    EXPECT_EQ(fight::format::percent(0.749f), c.percent);
    EXPECT_EQ(fight::format::number(0.5), c.number);
    EXPECT_EQ(fight::format::seconds(45), c.seconds);
    // The seconds are dropped, not rounded: 14:03:59 shows as 14:03.
    EXPECT_EQ(fight::format::dateTime("2027-01-05 14:03:59"), c.date);
    EXPECT_EQ(fight::format::dateTime(c.odd), c.odd) << "a text that is no stored date stays as it is";
    EXPECT_EQ(fight::format::counted(1, "unit.gems"), c.one);
    EXPECT_EQ(fight::format::counted(3, "unit.gems"), c.many);
    EXPECT_EQ(fight::format::count(-5), "-5");
  }
}

// A key the code asks for that English lacks would show as the key itself:
// every literal key in the sources must be in english.json.
TEST_F(TextsTest, EveryKeyTheCodeAsksForIsInEnglish) {
  ASSERT_TRUE(fight::Texts::getInstance().load(VELKAN_SOURCE_ASSETS "/lang", "english"));
  const std::filesystem::path src = std::filesystem::path(VELKAN_SOURCE_ASSETS).parent_path() / "src";
  // A whole key ("shop.buyOne"), not the first part of one put together ("controls.action." + name).
  // The lookup itself, not a member called text ("in.text(...)" of a file reader).
  const std::regex lookup(R"re((?:fight::|[^.\w:>])text\("([A-Za-z0-9_.]+)"\s*[,)])re");
  // The count in front of the key must hold no comma or semicolon for a call to match, and the key
  // must be the last argument.
  const std::regex counted(R"re(counted\([^,;]+,\s*"([A-Za-z0-9_.]+)"\))re");
  std::size_t keys = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators and their matches point into code, so that string has to outlive the loop. A
    // default-made iterator marks the end.
    for (std::sregex_iterator it(code.begin(), code.end(), lookup), end; it != end; ++it, ++keys) {
      EXPECT_TRUE(fight::Texts::getInstance().has((*it)[1].str())) << entry.path() << ": " << (*it)[1];
    }
    for (std::sregex_iterator it(code.begin(), code.end(), counted), end; it != end; ++it) {
      // The key of a counted text is only a stem: "unit.gems" needs both "unit.gems.one" and
      // "unit.gems.other".
      for (const char* form : {".one", ".other"}) {
        EXPECT_TRUE(fight::Texts::getInstance().has((*it)[1].str() + form)) << entry.path() << ": " << (*it)[1] << form;
      }
    }
  }
  // With no matches the loops above would check nothing and the test would pass, so a minimum
  // number of lookups is required.
  EXPECT_GT(keys, 100u) << "the sources were not found";
}

TEST_F(TextsTest, TheShippedEnglishIsFoundWithoutSetUp) {
  // Loading Spanish first makes the second load prove something: "Paused" can only appear if
  // English really replaced "Pausa".
  ASSERT_TRUE(fight::Texts::getInstance().load(VELKAN_SOURCE_ASSETS "/lang", "spanish"));
  EXPECT_EQ(fight::text("paused"), "Pausa");
  ASSERT_TRUE(fight::Texts::getInstance().load(VELKAN_SOURCE_ASSETS "/lang", "english"));
  EXPECT_EQ(fight::text("paused"), "Paused");
}

}  // namespace
