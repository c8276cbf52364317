/*
 * Checks how resource names become JSON file paths under one root folder, and how loading and
 * listing report failure. A fixture builds a temporary tree, and captured log lines are counted by
 * level: a name that breaks the rules gives a warning, while a well-formed name with no file
 * behind it gives an error. The last tests choose the assets folder and read the real game data,
 * so they depend on the process environment and the source tree.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log_capture.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    assets.write("config/LevelsData.json", R"({"LevelsData":[]})");
    assets.write("fighters/b_hero.json", "{}");
    assets.write("fighters/a_hero.json", "{}");
    assets.write("fighters/notes.txt", "not a resource");
    // A folder with a .json name, so loading and listing must look at the kind of entry and not
    // just at its ending.
    std::filesystem::create_directories(assets / "fighters" / "sub.json");
  }
  test_support::TempDir assets;
};

// Folder parts are lowered while the last part keeps its case. A path comes back even for names
// with no file behind them.
TEST_F(ResourcesTest, NamesMapToJsonFilesWithLowerCaseFolders) {
  const Resources resources(assets.path());
  const struct {
    const char* name;
    const char* relative;
  } cases[] = {
      {"Config/LevelsData", "config/LevelsData.json"},
      {"config/LevelsData", "config/LevelsData.json"},
      {"Fighters/Hero1", "fighters/Hero1.json"},
      {"Lang/Sub/English", "lang/sub/English.json"},
      {"Top", "Top.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resources.pathOf(c.name), assets / c.relative);
  }
  EXPECT_EQ(resources.loadText("Config/LevelsData"), R"({"LevelsData":[]})");
}

TEST_F(ResourcesTest, NamesThatCouldLeaveTheAssetsAreRejected) {
  // A real file one level above the root, so a name that slipped through could find something to
  // load.
  assets.write("secret.json", "{}");
  const Resources resources(assets / "config");
  for (const char* name : {"../secret", "Config/../../secret", "/etc/passwd", "", "Config//LevelsData", "./LevelsData",
                           "Config/", "..\\secret"}) {
    SCOPED_TRACE(name);
    LogCapture capture;
    EXPECT_FALSE(resources.pathOf(name).has_value());
    EXPECT_FALSE(resources.loadText(name).has_value());
    // One warning comes from pathOf and one from loadText.
    EXPECT_EQ(capture.count(LogLevel::Warning), 2u);
  }
}

TEST_F(ResourcesTest, MissingResourceIsAnErrorLineAndNone) {
  const Resources resources(assets.path());
  LogCapture capture;
  EXPECT_FALSE(resources.loadText("Config/ItemsData").has_value());
  EXPECT_EQ(capture.count(LogLevel::Error), 1u);
  EXPECT_FALSE(resources.loadText("Fighters/sub").has_value());  // a folder, not a file
}

TEST_F(ResourcesTest, ListsTheJsonResourcesOfAFolder) {
  const Resources resources(assets.path());
  const std::vector<std::string> expected{"fighters/a_hero", "fighters/b_hero"};
  // Sorted by name, though b_hero was written first; the text file and the sub.json folder are
  // left out.
  EXPECT_EQ(resources.list("fighters"), expected);
  for (const std::string& name : expected) EXPECT_EQ(resources.loadText(name), "{}");
  // The folder is repeated as the caller spelled it, even though it is found in lower case.
  EXPECT_EQ(resources.list("Fighters"), (std::vector<std::string>{"Fighters/a_hero", "Fighters/b_hero"}));
  EXPECT_TRUE(resources.list("stages").empty());
  LogCapture capture;
  EXPECT_TRUE(resources.list("../config").empty());
  EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
}

TEST(ResourcesAssetsDir, OptionThenEnvironmentThenSourceTree) {
  const char* old = std::getenv("VELKAN_ASSETS_DIR");
  // Copied before setenv runs, because changing the environment may invalidate the pointer from
  // getenv.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;

  ::setenv("VELKAN_ASSETS_DIR", "/env/assets", 1);
  EXPECT_EQ(Resources::resolveAssetsDir(std::filesystem::path("/opt/assets")), "/opt/assets");
  EXPECT_EQ(Resources::resolveAssetsDir(std::nullopt), "/env/assets");
  ::unsetenv("VELKAN_ASSETS_DIR");
  EXPECT_EQ(Resources::resolveAssetsDir(std::nullopt), VELKAN_SOURCE_ASSETS);

  // With no saved value the variable is already unset, as it was before the test.
  if (saved) ::setenv("VELKAN_ASSETS_DIR", saved->c_str(), 1);
}

TEST(ResourcesAssetsDir, TheShippedGameDataIsReadable) {
  const Resources resources(VELKAN_SOURCE_ASSETS);
  for (const char* name :
       {"Config/LevelsData", "Config/AvatarsData", "Config/HeroesData", "Config/AchievesData", "Config/ItemsData"}) {
    SCOPED_TRACE(name);
    const auto text = resources.loadText(name);
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->empty());
  }
}

}  // namespace
