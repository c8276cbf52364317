// Bad files in the data directory: a corrupt preferences file gives the
// defaults and a warning; a player database that is damaged or not a
// database at all stops the start-up with an error that names the file, is
// left exactly as it was, and no screen shows an emptied player record.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/app.h"
#include "engine/app_options.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "game/config/settings.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/flow/velkan_main_scene.h"
#include "proof_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkan::proof {
namespace {

using test_support::readFile;
using test_support::writeFile;

engine::AppOptions gameOptions(const std::filesystem::path& dataDir) {
  engine::AppOptions options;
  options.dataDir = dataDir;
  options.headless = true;
  options.seed = 3;
  options.settings.set("server", "http://127.0.0.1:1");
  return options;
}

// An active label showing a balance, or nullptr.
const engine::GameObject* shownBalance(const engine::App& app) {
  for (const char* name : {"CoinText", "GemText"}) {
    const engine::GameObject* label = app.findByName(name);
    if (label != nullptr && label->activeInHierarchy()) return label;
  }
  return nullptr;
}

TEST(CorruptPreferences, StartUpUsesTheDefaultsWithOneWarning) {
  test_support::TempDir dir;
  dir.write("prefs.json", "{\"sound\": 30, \"music\": \x01\xff garbage");
  engine::LogCapture log;
  engine::App app(gameOptions(dir.path()));
  registerScenes(app);
  app.loadScene("Velkan_Main");
  app.runFrames(30);
  EXPECT_FALSE(app.quitRequested());
  EXPECT_EQ(Settings::getInstance().SoundVolume(), 100);
  EXPECT_EQ(Settings::getInstance().MusicVolume(), 100);
  EXPECT_EQ(log.startingWith(engine::LogLevel::Warning, "Prefs: ").size(), 1u);
  // The game itself starts: the player record is read and shown.
  EXPECT_EQ(DataPlayer::getInstance().getNumCoin(), 1000);
}

struct BadDatabaseCase {
  const char* name;
  // Makes the bad file from a sound database (empty when none was made).
  std::function<std::string(const std::string& sound)> spoil;
  bool needsSoundDatabase;
};

const BadDatabaseCase kBadDatabases[] = {
    {"TextFile",
     [](const std::string&) {
       std::string text;
       for (int i = 0; i < 100; ++i) text += "these are my notes, not a database\n";
       return text;
     },
     false},
    {"HeaderOverwritten", [](const std::string& sound) { return std::string(100, 'x') + sound.substr(100); }, true},
    {"PagesOverwritten",
     [](const std::string& sound) {
       std::string bad = sound;
       for (std::size_t i = 4096; i < bad.size(); ++i) bad[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
       return bad;
     },
     true},
    {"Truncated", [](const std::string& sound) { return sound.substr(0, 4096 + 512); }, true},
};

class BadDatabase : public ::testing::TestWithParam<BadDatabaseCase> {};

// Not yet met by the start-up: see the report of this folder's owner.
TEST_P(BadDatabase, StopsTheStartUpNamingTheFileAndLeavesItAsItWas) {
  const BadDatabaseCase& c = GetParam();
  test_support::TempDir dir;
  const std::filesystem::path file = dir / DBController::kFileName;
  std::string sound;
  if (c.needsSoundDatabase) {
    {
      auto app = openPlayerApp(dir.path());
      for (int i = 0; i < 300; ++i) DataPlayer::getInstance().AddCoin(1, BookingEventType::BOOSTER_BUY, "");
    }
    sound = readFile(file);
    ASSERT_GT(sound.size(), 8192u);
  }
  const std::string bad = c.spoil(sound);
  writeFile(file, bad);

  engine::LogCapture log;
  int code = 0;
  {
    engine::App app(gameOptions(dir.path()));
    registerScenes(app);
    app.loadScene("Velkan_Main");
    code = app.run(60);
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(shownBalance(app), nullptr) << "a balance is shown although the record could not be read";
  }
  EXPECT_NE(code, 0);
  bool named = false;
  for (const std::string& line : log.texts(engine::LogLevel::Error))
    named = named || line.find(file.string()) != std::string::npos;
  EXPECT_TRUE(named) << "no error names " << file;
  EXPECT_EQ(readFile(file), bad) << "the bad file was changed";
}

INSTANTIATE_TEST_SUITE_P(Table, BadDatabase, ::testing::ValuesIn(kBadDatabases),
                         [](const ::testing::TestParamInfo<BadDatabaseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velkan::proof
