/*
 * Keeps the sound, music, graphics and vibration choices in memory and in the preferences.
 * getInstance() loads them on first use, and after that each setter writes both places at once.
 * Only load() hands the graphics choice to the device, by looking up its preset name among the
 * engine's quality names.
 */
#include "game/config/settings.h"

#include "engine/app.h"
#include "engine/device.h"
#include "engine/prefs.h"

namespace velkan {

namespace {

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  const auto end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

Settings& Settings::getInstance() {
  Settings& settings = engine::App::current().singletons().get<Settings>();
  if (!settings.loaded_) settings.load();
  return settings;
}

std::string Settings::presetName(int32_t quality) {
  if (quality == 0) return "Fastest";
  if (quality == 2) return "Fantastic";
  return "Simple";
}

void Settings::load() {
  loaded_ = true;
  engine::App& app = engine::App::current();
  engine::Prefs& prefs = app.prefs();
  soundVolume = prefs.getFloat(SOUND_TAG, 100);
  musicVolume = prefs.getFloat(MUSIC_TAG, 100);
  graphicsQualitiy = prefs.getInt(GRAPHICS_TAG, 1);
  // Stored as an integer, 1 or 0, to match setIsVibrate(); a missing entry reads as on.
  isVibrate = prefs.getInt(VIBRATE_TAG, 1) > 0;

  const std::string chosen = presetName(graphicsQualitiy);
  const auto& presets = engine::Device::qualityNames();
  for (size_t i = 0; i < presets.size(); ++i) {
    // The level is the preset's index in the engine's list, not the stored value. When no name
    // matches, load() leaves the device's level alone.
    if (trimmed(presets[i]) == chosen) app.device().setQualityLevel(static_cast<int>(i));
  }
}

void Settings::setSoundVolume(float value) {
  soundVolume = value;
  engine::App::current().prefs().setFloat(SOUND_TAG, value);
}

void Settings::setMusicVolume(float value) {
  musicVolume = value;
  engine::App::current().prefs().setFloat(MUSIC_TAG, value);
}

void Settings::setGraphicsQualitiy(int32_t value) {
  graphicsQualitiy = value;
  engine::App::current().prefs().setInt(GRAPHICS_TAG, value);
}

void Settings::setIsVibrate(bool value) {
  isVibrate = value;
  engine::App::current().prefs().setInt(VIBRATE_TAG, value ? 1 : 0);
}

}  // namespace velkan
