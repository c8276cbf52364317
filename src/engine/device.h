// Device: facts about the machine the game runs on: the application's
// version text, the private data directory, a model text, a unique device
// identifier (drawn from the operating system once, then kept in the data
// directory), the screen size and the rendering quality presets.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScreenSize {
  int width = 1280;
  int height = 720;
  bool operator==(const ScreenSize&) const = default;
};

class Device {
 public:
  // `dataDir` is created when missing (see resolveDataDir).
  explicit Device(std::filesystem::path dataDir);

  // The data directory: `override` (--data-dir) when given, else
  // $VELKAN_DATA_DIR, else $XDG_DATA_HOME/velkan, else
  // ~/.local/share/velkan. Does not create it.
  static std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& override);
  // The folder of the log file: $XDG_STATE_HOME/velkan, else
  // ~/.local/state/velkan. Does not create it.
  static std::filesystem::path resolveStateDir();

  // The CMake project version, e.g. "0.1.0".
  static std::string version();

  const std::filesystem::path& dataDir() const { return dataDir_; }
  // Operating system and machine, e.g. "Linux x86_64".
  const std::string& model() const { return model_; }
  // 32 lower-case hex digits, kept in `<dataDir>/device_id`.
  const std::string& deviceId() const { return deviceId_; }

  // 1280x720 until the front-end reports its window.
  ScreenSize screenSize() const { return screen_; }
  void setScreenSize(int width, int height);

  // "Fastest", "Simple", "Fantastic", in that order.
  static const std::vector<std::string>& qualityNames();
  int qualityLevel() const { return quality_; }
  // Out-of-range levels are ignored with a warning.
  void setQualityLevel(int level);
  const std::string& qualityName() const;

 private:
  std::filesystem::path dataDir_;
  std::string model_;
  std::string deviceId_;
  ScreenSize screen_;
  int quality_ = 2;
};

}  // namespace engine
