// Stored user settings: defaults, the graphics preset chosen at load, and write-through.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app.h"
#include "engine/app_options.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "game/config/settings.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

// Runs Settings against a real App on a temporary data directory, which stays the same for the
// whole test so that values stored by one App are there for the next.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void open() {
    // The old App is destroyed before the next is built. Without this the assignment below would
    // construct the second App while the first still holds the same directory.
    app_.reset();
    engine::AppOptions options;
    options.dataDir = dir_.path();
    app_ = std::make_unique<engine::App>(options);
  }
  // Declared before app_, so it is destroyed after it and the App never outlives its data
  // directory.
  test_support::TempDir dir_;
  std::unique_ptr<engine::App> app_;
};

TEST_F(SettingsTest, AFreshInstallHasFullVolumesSimpleQualityAndVibration) {
  Settings& settings = Settings::getInstance();
  EXPECT_FLOAT_EQ(settings.SoundVolume(), 100);
  EXPECT_FLOAT_EQ(settings.MusicVolume(), 100);
  EXPECT_EQ(settings.GraphicsQualitiy(), 1);
  EXPECT_TRUE(settings.IsVibrate());
  EXPECT_EQ(app_->device().qualityName(), "Simple");
}

TEST_F(SettingsTest, TheStoredQualityChoosesThePreset) {
  struct Case {
    int stored;
    const char* preset;
  };
  // Values outside 0 to 2 select "Simple", yet the stored number is reported unchanged: 7 stays 7.
  for (const Case& c :
       {Case{0, "Fastest"}, Case{1, "Simple"}, Case{2, "Fantastic"}, Case{7, "Simple"}, Case{-1, "Simple"}}) {
    // The preset is chosen at load, so the value goes into the preferences first and open() then
    // starts an App that reads it.
    app_->prefs().setInt(Settings::GRAPHICS_TAG, c.stored);
    open();
    EXPECT_EQ(Settings::getInstance().GraphicsQualitiy(), c.stored);
    EXPECT_EQ(app_->device().qualityName(), c.preset) << c.stored;
  }
}

TEST_F(SettingsTest, SettersWriteThroughAndTheNextStartReadsThem) {
  Settings& settings = Settings::getInstance();
  settings.setIsVibrate(false);
  settings.setSoundVolume(40);
  settings.setMusicVolume(12.5f);
  settings.setGraphicsQualitiy(0);
  // The 9 is neither flag value, so a result of 0 can only be what the setter stored.
  EXPECT_EQ(app_->prefs().getInt(Settings::VIBRATE_TAG, 9), 0);
  EXPECT_EQ(app_->device().qualityName(), "Simple");  // a new quality waits for the next start
  open();
  Settings& again = Settings::getInstance();
  EXPECT_FALSE(again.IsVibrate());
  EXPECT_FLOAT_EQ(again.SoundVolume(), 40);
  EXPECT_FLOAT_EQ(again.MusicVolume(), 12.5f);
  EXPECT_EQ(app_->device().qualityName(), "Fastest");
}

TEST(SettingsPresetName, MapsQualityValues) {
  EXPECT_EQ(Settings::presetName(0), "Fastest");
  EXPECT_EQ(Settings::presetName(2), "Fantastic");
  EXPECT_EQ(Settings::presetName(3), "Simple");
}

}  // namespace
}  // namespace velkan
