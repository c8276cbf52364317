// Texts by key: the chosen language, English under it, the key when even
// English lacks a text; placeholders filled in one pass; a bad file changes
// nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/log_capture.h"
#include "fight/records/texts.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

class TextsTest : public ::testing::Test {
 protected:
  void TearDown() override { fight::Texts::getInstance().load(VELKAN_SOURCE_ASSETS "/lang", "english"); }
  void write(const std::string& name, const std::string& json) {
    std::ofstream(dir.path() / (name + ".json")) << json;
  }
  test_support::TempDir dir;
};

TEST_F(TextsTest, TheChosenLanguageThenEnglishThenTheKey) {
  write("english", R"({"menu.story": "Story", "menu.quit": "Quit", "round": "Round %round%"})");
  write("spanish", R"({"menu.story": "Historia", "round": 7})");
  engine::LogCapture log;
  ASSERT_TRUE(fight::Texts::getInstance().load(dir.path(), "spanish"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "Texts: " + (dir.path() / "spanish.json").string() + ": \"round\" is not a text"));
  struct Case {
    const char* key;
    const char* shown;
  };
  for (const Case& c : {Case{"menu.story", "Historia"}, Case{"menu.quit", "Quit"}, Case{"round", "Round %round%"},
                        Case{"menu.gone", "menu.gone"}}) {
    EXPECT_EQ(fight::text(c.key), c.shown) << c.key;
  }
  EXPECT_EQ(fight::Texts::getInstance().language(), "spanish");
  EXPECT_FALSE(fight::Texts::getInstance().has("menu.gone"));
}

TEST_F(TextsTest, AFileThatCannotBeReadLeavesTheTextsInUse) {
  write("english", R"({"menu.story": "Story"})");
  write("broken", R"({"menu.story": "Hist)");
  ASSERT_TRUE(fight::Texts::getInstance().load(dir.path(), "english"));
  engine::LogCapture log;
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
  EXPECT_EQ(fight::text("odd", {{"%name%", "Brann"}}), "100% of Brann");
  EXPECT_EQ(fight::text("same", {{"%n%", "3"}}), "3 and 3");
  EXPECT_EQ(fight::text("won"), "%winner% won %a%-%b%");
}

TEST_F(TextsTest, TheShippedEnglishIsFoundWithoutSetUp) {
  ASSERT_TRUE(fight::Texts::getInstance().load(VELKAN_SOURCE_ASSETS "/lang", "spanish"));
  EXPECT_EQ(fight::text("paused"), "Pausa");
  ASSERT_TRUE(fight::Texts::getInstance().load(VELKAN_SOURCE_ASSETS "/lang", "english"));
  EXPECT_EQ(fight::text("paused"), "Paused");
}

}  // namespace
