#pragma once
// AppOptions: how an App is set up (folders, headless or windowed, frame and
// step lengths, seed, log file, settings). The command line fills one in;
// tests build one by hand, usually just with a temporary data directory.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/app_settings.h"

namespace engine {

struct AppOptions {
  // Empty: resolved by Device ($VELKAN_DATA_DIR, $XDG_DATA_HOME/velkan,
  // ~/.local/share/velkan).
  std::filesystem::path dataDir;
  // Empty: the source tree's assets/ folder.
  std::filesystem::path assetsDir;
  // Headless: null backends, a fixed frame time and no sleeping.
  bool headless = true;
  // Real time one headless frame advances (the setting
  // "headless_frame_seconds" overrides it).
  double headlessFrameSeconds = 1.0 / 60.0;
  // Length of one fixed simulation step (setting "fixed_step_seconds").
  double fixedStepSeconds = 1.0 / 60.0;
  // In a window at most this many fixed steps run in one frame.
  int maxStepsPerWindowFrame = 8;
  // Seed of every random stream; none: drawn from the OS and logged.
  std::optional<std::uint64_t> seed;
  // Also write the log to this file.
  std::filesystem::path logFile;
  AppSettings settings;
};

}  // namespace engine
