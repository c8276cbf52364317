/*
 * Turns the stored fullscreen flag and window size into a WindowMode and back, and hands modes to
 * an installed callback. The callback, the screen size and the change counter are function-local
 * statics shared by the static methods. change() counts, stores, logs and then applies;
 * toggleFullscreen() loads first and ends there too, while applyStored() applies without counting.
 * The callback has to be set before applyStored(), or the loaded mode is just logged and returned.
 */
#include "game/config/display_settings.h"

#include <algorithm>
#include <charconv>

#include "engine/log.h"
#include "engine/prefs.h"

namespace velkan {
namespace {

DisplaySettings::Applier& applier() {
  static DisplaySettings::Applier a;
  return a;
}

struct ScreenSize {
  int width = 0;
  int height = 0;
};
ScreenSize& screenSize() {
  static ScreenSize size;
  return size;
}
unsigned& changes() {
  static unsigned count = 0;
  return count;
}

bool parseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  // The number must fill the whole text: for "1280x720x2" the height part is "720x2", parsing
  // stops at the x, and the size is rejected.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const std::vector<WindowMode>& DisplaySettings::windowSizes() {
  static const std::vector<WindowMode> kSizes = {
      {false, 960, 540}, {false, 1280, 720}, {false, 1600, 900}, {false, 1920, 1080}};
  return kSizes;
}

bool DisplaySettings::parseSize(std::string_view text, WindowMode& mode) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0;
  int h = 0;
  if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) return false;
  if (w < 640 || h < 360 || w > 16384 || h > 16384) return false;
  mode.width = w;
  mode.height = h;
  return true;
}

WindowMode DisplaySettings::load(const engine::Prefs& prefs) {
  WindowMode mode;
  mode.fullscreen = prefs.getInt(kFullscreenPref, 0) != 0;
  if (prefs.hasKey(kWindowSizePref)) {
    const std::string text = prefs.getString(kWindowSizePref);
    // Parsing into a copy carries the fullscreen flag along, and a rejected size leaves mode at
    // its default 1280x720 with that flag intact.
    WindowMode read = mode;
    if (parseSize(text, read)) {
      mode = read;
    } else {
      engine::Log::warning("DisplaySettings: window_size \"" + text +
                           "\" is not WIDTHxHEIGHT of at least 640x360; the window is 1280x720");
    }
  }
  return mode;
}

void DisplaySettings::store(engine::Prefs& prefs, const WindowMode& mode) {
  prefs.setInt(kFullscreenPref, mode.fullscreen ? 1 : 0);
  prefs.setString(kWindowSizePref, std::to_string(mode.width) + "x" + std::to_string(mode.height));
}

WindowMode DisplaySettings::applyStored(const engine::Prefs& prefs) {
  const WindowMode mode = load(prefs);
  engine::Log::info("Display: " + describe(mode));
  if (applier()) applier()(mode);
  return mode;
}

// A negative side becomes 0, which offeredSizes() takes as an unknown screen.
void DisplaySettings::setScreenSize(int width, int height) { screenSize() = {std::max(0, width), std::max(0, height)}; }

std::vector<WindowMode> DisplaySettings::offeredSizes() {
  const ScreenSize screen = screenSize();
  std::vector<WindowMode> sizes;
  for (const WindowMode& size : windowSizes()) {
    // With either side unknown everything fits. A 1366x768 screen gets 960x540 and 1280x720; an
    // 800x600 one still gets 960x540 through the empty-list test, which is why next() can call
    // front() unchecked.
    const bool fits = screen.width <= 0 || screen.height <= 0 || (size.width <= screen.width && size.height <= screen.height);
    if (fits || sizes.empty()) sizes.push_back(size);
  }
  return sizes;
}

unsigned DisplaySettings::changeCount() { return changes(); }

void DisplaySettings::change(engine::Prefs& prefs, const WindowMode& mode) {
  ++changes();
  store(prefs, mode);
  engine::Log::info("Display: " + describe(mode));
  if (applier()) applier()(mode);
}

void DisplaySettings::toggleFullscreen(engine::Prefs& prefs) {
  WindowMode mode = load(prefs);
  mode.fullscreen = !mode.fullscreen;
  change(prefs, mode);
}

WindowMode DisplaySettings::next(const WindowMode& mode) {
  const std::vector<WindowMode> sizes = offeredSizes();
  if (mode.fullscreen) return sizes.front();
  // Compares by width, then height, so a stored size outside the list still finds its place:
  // 1000x700 moves on to 1280x720.
  auto it = std::find_if(sizes.begin(), sizes.end(), [&](const WindowMode& s) {
    return s.width > mode.width || (s.width == mode.width && s.height > mode.height);
  });
  if (it == sizes.end()) {
    // Past the largest window: fullscreen, keeping the size for later.
    WindowMode full = mode;
    full.fullscreen = true;
    return full;
  }
  return *it;
}

std::string DisplaySettings::describe(const WindowMode& mode) {
  if (mode.fullscreen) return "Fullscreen";
  return "Window " + std::to_string(mode.width) + "x" + std::to_string(mode.height);
}

void DisplaySettings::setApplier(Applier a) { applier() = std::move(a); }
bool DisplaySettings::hasApplier() { return static_cast<bool>(applier()); }

}  // namespace velkan
