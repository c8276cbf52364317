#pragma once
// Frontend: puts the SDL backends into an App. Made before the App (so the
// caller knows whether a window opened and whether the App runs headless),
// installed once the App exists, and finished before the App goes:
//
//   frontend::Frontend fe({.window = !headless, .screenshot = file});
//   options.headless = !fe.windowOpen();
//   engine::App app(options);
//   fe.install(app, battle, clock); // renderer, audio, input, clips, art, fight view
//   app.run();
//   fe.finish();            // writes the screenshot, if one was asked for
//
// In a window: the SDL renderer, mixer audio (null audio without a device)
// and SDL input. Headless: the off-screen renderer when a screenshot is
// wanted, else a null renderer that draws nothing (the App skips drawing)
// and measures text with the real font; null
// audio and the plain Input. Either way the clips are registered, the art
// provider paints the named textures, and a root object that survives scene
// loads draws the fight (as the game's BattleView shows it), runs the
// training aids and gives both players their remappable keys and pads (and
// player 1 the touch controls).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/component.h"

namespace engine {
class App;
}

namespace velkan {
class BattleView;
class TrainingClock;
}  // namespace velkan

namespace frontend {

class ArtTextures;
class FontCache;
class SdlRenderer;

struct FrontendOptions {
  bool window = true;                // try to open a window
  std::filesystem::path screenshot;  // PNG of the last frame at the end
  std::string title = "Velkan";
  int width = 1280;
  int height = 720;
};

class Frontend {
 public:
  // Name of the front-end's root object.
  static constexpr const char* kRootName = "Frontend";

  explicit Frontend(FrontendOptions options);
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  bool windowOpen() const { return window_ != nullptr || installedWindow_; }
  // Why a window was asked for and a display is named, but none could be
  // opened ("cannot open the display ..."); empty otherwise.
  const std::string& displayProblem() const { return displayProblem_; }
  // `battle` is what the fight view draws and `clock` what the training aids
  // ask to freeze the fight; both outlive the App's objects.
  void install(engine::App& app, const velkan::BattleView& battle, velkan::TrainingClock& clock);
  // Writes the screenshot (when asked for); true when none was asked or it
  // was written.
  bool finish();
  // The SDL renderer in use (window or off-screen), or nullptr.
  SdlRenderer* renderer() const { return sdl_; }

 private:
  FrontendOptions options_;
  std::unique_ptr<SdlRenderer> window_;
  std::unique_ptr<ArtTextures> art_;
  std::unique_ptr<FontCache> fonts_;
  SdlRenderer* sdl_ = nullptr;
  bool installedWindow_ = false;
  std::string displayProblem_;
};

// The front-end root's per-frame work outside drawing: puts the device
// input on each player's seat whenever a scene made a new one, and logs
// "First main-menu frame: N" in the first frame that shows the main menu's
// Story button (the end of a start-up, as timed from outside).
class FrontendDirector : public engine::Component {
 protected:
  void update() override;

 private:
  void noteFirstMenuFrame();
  bool menuShown_ = false;
};

}  // namespace frontend
