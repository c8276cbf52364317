#pragma once
// DisplaySettings: how the game's window shows, kept in the stored
// preferences so it is the same at the next start: fullscreen
// ("display_fullscreen", 1 or 0) or a window of one of the offered sizes
// ("window_size", "WIDTHxHEIGHT"). The SDL front-end installs the applier
// that puts a mode on the window; it applies the stored mode at start, and
// every change made here (the settings screen, F11) is stored and applied
// at once. Headless there is no applier and a change is only stored.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Prefs;
}

namespace velkan {

struct WindowMode {
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  bool operator==(const WindowMode&) const = default;
};

class DisplaySettings {
 public:
  static constexpr const char* kFullscreenPref = "display_fullscreen";
  static constexpr const char* kWindowSizePref = "window_size";

  // The window sizes the game knows, smallest first.
  static const std::vector<WindowMode>& windowSizes();
  // The screen the window lives on (the front-end tells it; 0 x 0 when
  // unknown, headless): no window larger than it is offered.
  static void setScreenSize(int width, int height);
  // The sizes the settings screen offers: those that fit the screen (the
  // smallest always, so there is one).
  static std::vector<WindowMode> offeredSizes();
  // Counts every change made through change() (the settings screen, F11),
  // so a screen that shows the mode sees that it moved.
  static unsigned changeCount();
  // The stored mode; a stored size that is not "WIDTHxHEIGHT" of at least
  // 640x360 gives the default size (with one warning naming the value).
  static WindowMode load(const engine::Prefs& prefs);
  static void store(engine::Prefs& prefs, const WindowMode& mode);
  // Loads the stored mode, logs it ("Display: Window 1280x720") and applies
  // it, when an applier is installed (the front-end's start).
  static WindowMode applyStored(const engine::Prefs& prefs);
  // Stores the mode and applies it, when an applier is installed.
  static void change(engine::Prefs& prefs, const WindowMode& mode);
  // The stored mode with fullscreen switched (F11, Alt+Enter).
  static void toggleFullscreen(engine::Prefs& prefs);
  // The next offered mode after `mode`: the offered window sizes in order,
  // then fullscreen, then the smallest window again.
  static WindowMode next(const WindowMode& mode);
  // "Fullscreen", "Window 1280x720".
  static std::string describe(const WindowMode& mode);
  // "1280x720" -> its mode; false for anything else.
  static bool parseSize(std::string_view text, WindowMode& mode);

  using Applier = std::function<void(const WindowMode&)>;
  // Installed by the front-end with a window; an empty one removes it.
  static void setApplier(Applier applier);
  static bool hasApplier();
};

}  // namespace velkan
