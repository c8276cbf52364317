// The game-data holder on a headless App: reading from the assets folder, the orderly stop
// on a broken or missing document, and a second holder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/app.h"
#include "engine/app_options.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "game/config/velkan_game_config.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace velkan {
namespace {

// Base names without the extension. The fixture adds ".json" when copying, and the tests below
// break these same files by name.
constexpr const char* kDocs[] = {"LevelsData", "AvatarsData", "HeroesData", "AchievesData", "ItemsData"};

class GameConfigHolder : public ::testing::Test {
 protected:
  // Copies the shipped documents into a private assets folder the test may break.
  void SetUp() override {
    // Creates both levels, "assets" and "config", because copy_file does not create missing
    // directories.
    std::filesystem::create_directories(assets_ / "config");
    for (const char* doc : kDocs) {
      std::filesystem::copy_file(std::filesystem::path(VELKAN_SOURCE_ASSETS) / "config" / (std::string(doc) + ".json"),
                                 assets_ / "config" / (std::string(doc) + ".json"));
    }
  }

  // Builds the App and attaches the holder. Documents are read during this call, since tests ask
  // loaded() straight after it without running a frame, so a test must change its files before
  // calling. The reference belongs to the App in app_ and must not be used after that App is gone.
  VelkanGameConfig& start() {
    engine::AppOptions options;
    options.dataDir = data_.path();
    options.assetsDir = assets_;
    options.headless = true;
    app_ = std::make_unique<engine::App>(options);
    return app_->createObject("VelkanGameConfig").addComponent<VelkanGameConfig>();
  }

  test_support::TempDir data_;
  test_support::TempDir dir_;
  // Initialised from dir_, so it has to stay below it in the class. app_ comes last and is
  // therefore destroyed before both directories.
  std::filesystem::path assets_ = dir_ / "assets";
  std::unique_ptr<engine::App> app_;
};

TEST_F(GameConfigHolder, ReadsTheShippedDocumentsAndLogsTheHeroesDocument) {
  engine::LogCapture log;
  VelkanGameConfig& holder = start();
  // Stops the test here on a failed load, so the lookups below do not run on a holder without
  // records.
  ASSERT_TRUE(holder.loaded());
  EXPECT_EQ(VelkanGameConfig::instance, &holder);
  // Lower bounds rather than exact counts, so the shipped documents can grow without changing this
  // test.
  EXPECT_GE(holder.GetChaptersConfig().size(), 6u);
  EXPECT_GE(holder.GetHeroesConfig().size(), 8u);
  EXPECT_NE(holder.getItem(VelkanGameConfig::ITEM_ID_BOOSTER_TIME), nullptr);
  EXPECT_GE(holder.avatarsCfg.size(), 6u);
  // The cast gives the address of the holder's GameConfigData base, so equality shows that
  // config() returns the holder's own data and not a copy.
  EXPECT_EQ(&VelkanGameConfig::config(), static_cast<const GameConfigData*>(&holder));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u);
  bool logged = false;
  // The flag is or-ed, so a later line without the name cannot undo an earlier match.
  for (const std::string& line : log.texts(engine::LogLevel::Info))
    logged |= line.find("\"HeroesData\"") != std::string::npos;
  EXPECT_TRUE(logged);
  app_->runFrames(1);
  EXPECT_FALSE(app_->quitRequested());
}

TEST_F(GameConfigHolder, HeroDisplayModelsAreTheFightersWithTheHeroesIds) {
  // Three files are written but two models are expected: the broken one is left out without
  // stopping the load. Models are found by the id inside the file, and their name is the path
  // below the assets folder without ".json".
  dir_.write("assets/fighters/zed.json", R"({"id":2,"name":"Zed"})");
  dir_.write("assets/fighters/amy.json", R"({"id":1,"name":"Amy"})");
  dir_.write("assets/fighters/broken.json", "{");
  VelkanGameConfig& holder = start();
  ASSERT_EQ(holder.heroPrefabs.size(), 2u);
  // Checked before the dereference below, because an id without a model, such as 0 or 3 here,
  // gives a null pointer.
  ASSERT_NE(holder.GetHeroPrefabById(1), nullptr);
  EXPECT_EQ(*holder.GetHeroPrefabById(1), "fighters/amy");
  EXPECT_EQ(*holder.GetHeroPrefabById(2), "fighters/zed");
  EXPECT_EQ(holder.GetHeroPrefabById(0), nullptr);
  EXPECT_EQ(holder.GetHeroPrefabById(3), nullptr);
}

TEST_F(GameConfigHolder, AMalformedDocumentIsOneErrorLineWithItsBytePositionAndAStop) {
  // The second of the two commas is the fault. Counted from one it is the 26th byte of the text,
  // which is the position the error line must give.
  dir_.write("assets/config/ItemsData.json", "{\"ItemsData\": [ {\"id\": 1,, } ]}");
  engine::LogCapture log;
  VelkanGameConfig& holder = start();
  EXPECT_FALSE(holder.loaded());
  const auto errors = log.texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with start 0 returns 0 only when the line begins with this text. What follows the last
  // colon is the parser's own wording and is left open.
  EXPECT_EQ(errors[0].rfind("VelkanGameConfig: Config/ItemsData is malformed at byte 26: ", 0), 0u) << errors[0];
  EXPECT_TRUE(app_->quitRequested());
  // After a failed load config() throws instead of handing out incomplete data.
  EXPECT_THROW(VelkanGameConfig::config(), std::logic_error);
}

TEST_F(GameConfigHolder, AMissingDocumentIsOneErrorLineAndAStop) {
  std::filesystem::remove(assets_ / "config" / "AvatarsData.json");
  engine::LogCapture log;
  VelkanGameConfig& holder = start();
  EXPECT_FALSE(holder.loaded());
  const auto errors = log.texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("VelkanGameConfig: cannot read Config/AvatarsData", 0), 0u) << errors[0];
  EXPECT_TRUE(app_->quitRequested());
  // The requested stop also reaches the caller of run(), as the result 1.
  EXPECT_EQ(app_->run(5), 1);
}

TEST_F(GameConfigHolder, ProblemsThatReadingSurvivesAreWarnings) {
  // The record has a price but no id. The load still succeeds, and the warning names the document,
  // the index in the array and the absent field.
  dir_.write("assets/config/AvatarsData.json", R"({"AvatarsData":[{"price":5}]})");
  engine::LogCapture log;
  EXPECT_TRUE(start().loaded());
  EXPECT_TRUE(
      log.contains(engine::LogLevel::Warning, "VelkanGameConfig: Config/AvatarsData: AvatarsData[0]: missing \"id\""));
}

TEST_F(GameConfigHolder, ASecondHolderDiscardsItselfAndTheFirstKeepsItsRecords) {
  VelkanGameConfig& first = start();
  const HeroConfig* hero = first.GetHeroConfig(1);
  // Emptied after the first holder has read it. If the second holder's reading replaced the
  // records, hero 1 would be gone and the pointer comparison below would fail.
  dir_.write("assets/config/HeroesData.json", R"({"HeroesData":[]})");
  engine::GameObject& later = app_->createObject("Later");
  later.addComponent<VelkanGameConfig>();
  EXPECT_TRUE(later.isDestroyed());
  EXPECT_EQ(VelkanGameConfig::instance, &first);
  EXPECT_EQ(first.GetHeroConfig(1), hero);
  // Runs a frame after the second holder's object was destroyed, to show that its removal does not
  // clear or change the instance.
  app_->runFrames(1);
  EXPECT_EQ(VelkanGameConfig::instance, &first);
}

TEST(GameConfigHomeUrl, ComesFromTheServerSetting) {
  test_support::TempDir data;
  engine::AppOptions options;
  options.dataDir = data.path();
  {
    // The inner block ends this App before the next one is built, so the two never exist together.
    engine::App app(options);
    EXPECT_EQ(VelkanGameConfig::homeUrl(), "http://127.0.0.1:8780");
  }
  options.settings.set("server", "http://example.test:9000");
  engine::App app(options);
  EXPECT_EQ(VelkanGameConfig::homeUrl(), "http://example.test:9000");
}

}  // namespace
}  // namespace velkan
