// Settings: the user's four device-local choices (sound and music volume, graphics quality,
// vibration) kept in the stored preferences and mirrored in memory. Loading applies the
// graphics quality to the engine's rendering presets; a later change takes effect at the
// next start.
#pragma once

#include <cstdint>
#include <string>

namespace velkan {

class Settings {
 public:
  static constexpr const char* SOUND_TAG = "sound";
  static constexpr const char* MUSIC_TAG = "music";
  static constexpr const char* VIBRATE_TAG = "vibrate";
  static constexpr const char* GRAPHICS_TAG = "graphics";

  // The one Settings of the run, loaded on first use.
  static Settings& getInstance();

  void load();

  float SoundVolume() const { return soundVolume; }
  void setSoundVolume(float value);
  float MusicVolume() const { return musicVolume; }
  void setMusicVolume(float value);
  int32_t GraphicsQualitiy() const { return graphicsQualitiy; }
  void setGraphicsQualitiy(int32_t value);
  bool IsVibrate() const { return isVibrate; }
  void setIsVibrate(bool value);

  // Preset name for a quality value: 0 "Fastest", 2 "Fantastic", anything else "Simple".
  static std::string presetName(int32_t quality);

 private:
  float soundVolume = 100;
  float musicVolume = 100;
  int32_t graphicsQualitiy = 1;
  bool isVibrate = true;
  bool loaded_ = false;
};

}  // namespace velkan
