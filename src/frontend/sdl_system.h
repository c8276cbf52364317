#pragma once
// SdlSystem: keeps SDL and its add-on libraries (fonts, images) started
// while any front-end object needs them. Each part is started once on first
// use and shut down when the last holder is gone, so a headless font
// measure and a window can share the same process.

#include <cstdint>
#include <string>

namespace frontend {

class SdlSystem {
 public:
  // Subsystems of SDL_Init (SDL_INIT_VIDEO, SDL_INIT_AUDIO, ...); 0 starts
  // only the fonts and images.
  explicit SdlSystem(std::uint32_t subsystems);
  ~SdlSystem();
  SdlSystem(const SdlSystem&) = delete;
  SdlSystem& operator=(const SdlSystem&) = delete;

  // Whether every asked subsystem started.
  bool ok() const { return ok_; }

  // True when a video driver with a display is available (not the dummy or
  // offscreen driver), checked without opening a window.
  static bool displayAvailable();
  // The display the environment names: "\":0\"" (X11) or "wayland-0"
  // (Wayland), quoted.
  static std::string displayName();
  // Why the video subsystem did not start, when it did not.
  static std::string lastVideoError();

 private:
  std::uint32_t subsystems_;
  bool ok_ = false;
};

}  // namespace frontend
