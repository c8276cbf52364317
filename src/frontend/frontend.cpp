#include "frontend/frontend.h"

#include <SDL.h>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/null_renderer.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "fight/main/fight_main.h"
#include "fight/session/keyboard_input_controller.h"
#include "fight/session/player_controller.h"
#include "frontend/ad_overlay_view.h"
#include "frontend/art_textures.h"
#include "frontend/clip_library.h"
#include "frontend/device_input_controller.h"
#include "frontend/fight_view.h"
#include "frontend/font_cache.h"
#include "frontend/sdl_audio.h"
#include "frontend/sdl_input.h"
#include "frontend/sdl_renderer.h"
#include "frontend/sdl_system.h"
#include "frontend/training_aids.h"
#include "game/config/control_bindings.h"
#include "game/config/display_settings.h"
#include "sdk/ads/ad_network_service.h"

namespace frontend {

Frontend::Frontend(FrontendOptions options) : options_(std::move(options)) {
  if (!options_.window) return;
  if (!SdlSystem::displayAvailable()) {
    engine::Log::warning("No display found; running headless");
    return;
  }
  window_ = SdlRenderer::createWindow(options_.title, options_.width, options_.height);
  if (!window_) {
    // A display is named but none answers: said so, never a game drawn
    // where nobody sees it.
    displayProblem_ = "cannot open the display " + SdlSystem::displayName() + " (" + SdlSystem::lastVideoError() +
                      "); start with --headless to play without a window";
  }
}

Frontend::~Frontend() {
  if (installedWindow_) velkan::DisplaySettings::setApplier({});
}

namespace {

// A message or confirmation box (a top-level object of the UI controller)
// dims the whole screen under it: the banner the overlay draws as well.
bool dialogOpen(engine::App& app) {
  for (const engine::GameObject* root : app.scene().roots()) {
    if (root->activeSelf() && (root->name() == "MessageDialog" || root->name() == "ConfirmDialog")) return true;
  }
  return false;
}

}  // namespace

void Frontend::install(engine::App& app, const velkan::BattleView& battle, velkan::TrainingClock& clock) {
  art_ = std::make_unique<ArtTextures>();
  if (window_) {
    sdl_ = window_.get();
    installedWindow_ = true;
    sdl_->setKeepFrames(!options_.screenshot.empty());
    if (SDL_Window* window = sdl_->window()) {
      int w = 0;
      int h = 0;
      SDL_GetWindowSize(window, &w, &h);
      app.device().setScreenSize(w, h);  // the touch controls' layout follows it
    }
    auto input = std::make_unique<SdlInput>(sdl_);
    app.setRenderer(std::move(window_));
    app.setInput(std::move(input));
    if (auto audio = SdlAudio::create()) app.setAudio(std::move(audio));
  } else if (!options_.screenshot.empty()) {
    auto offscreen = SdlRenderer::createOffscreen(options_.width, options_.height);
    app.device().setScreenSize(options_.width, options_.height);
    sdl_ = offscreen.get();
    if (offscreen) app.setRenderer(std::move(offscreen));
  }
  if (installedWindow_) {
    // The stored window mode now, and every change as it is made.
    velkan::DisplaySettings::setApplier([](const velkan::WindowMode& mode) {
      engine::App* current = engine::App::currentOrNull();
      auto* sdl = current ? dynamic_cast<SdlRenderer*>(&current->renderer()) : nullptr;
      if (sdl) sdl->setWindowMode(mode.fullscreen, mode.width, mode.height);
    });
    // No window larger than the screen it would open on is offered.
    if (SDL_DisplayMode desktop; SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      velkan::DisplaySettings::setScreenSize(desktop.w, desktop.h);
    }
    velkan::DisplaySettings::applyStored(app.prefs());
  }
  // A full-screen ad sees key and pad presses before the game, windowed or
  // headless (the key script presses through the same input).
  app.input().setPressTaker([](const engine::ButtonPress& press) {
    return engine::App::currentOrNull() && AdOverlayView::takePress(press, sdk::AdNetworkService::current());
  });
  if (sdl_) {
    sdl_->setOverlayPainter([](engine::Renderer& r) {
      if (engine::App* current = engine::App::currentOrNull()) {
        AdOverlayView::draw(r, sdk::AdNetworkService::current(), dialogOpen(*current));
      }
    });
  } else if (dynamic_cast<engine::NullRenderer*>(&app.renderer())) {
    // Headless without a screenshot nobody sees or reads a frame: the
    // renderer draws nothing, so the App skips the drawing pass. Layouts
    // are still measured with the font the window draws.
    auto null = std::make_unique<engine::NullRenderer>(engine::NullRenderer::Mode::Discard);
    fonts_ = std::make_unique<FontCache>();
    if (fonts_->ok()) {
      null->setTextMeasure(
          [fonts = fonts_.get()](std::string_view text, float size) { return fonts->measure(text, size); });
    }
    app.setRenderer(std::move(null));
  }
  app.renderer().setTextureProvider(art_.get());
  ClipLibrary::registerAll(app.audio(), app.assetsDir());

  // Stored bindings: written out once so a player can edit them.
  const velkan::ControlBindings bindings = velkan::ControlBindings::load(app.prefs());
  using velkan::ControlAction;
  using velkan::ControlDevice;
  if (!app.prefs().hasKey(velkan::ControlBindings::prefsKey(2, ControlDevice::Pad, ControlAction::Special))) {
    bindings.save(app.prefs());
  }

  engine::GameObject& root = app.createObject(kRootName);
  root.setSurviveSceneLoad(true);
  auto& view = root.addComponent<FightView>(battle);
  root.addComponent<TrainingAids>(battle, clock, view);
  root.addComponent<FrontendDirector>();
}

bool Frontend::finish() {
  if (options_.screenshot.empty()) return true;
  if (!sdl_) {
    engine::Log::error("Screenshot: no drawing surface");
    return false;
  }
  return sdl_->saveScreenshot(options_.screenshot);
}

void FrontendDirector::noteFirstMenuFrame() {
  const engine::GameObject* story = app().findByName("StoryButton");
  if (story == nullptr || !story->activeInHierarchy()) return;
  menuShown_ = true;
  // Start-up is timed from outside up to this line.
  engine::Log::info("First main-menu frame: " + std::to_string(app().frameCount()));
}

void FrontendDirector::update() {
  if (!menuShown_) noteFirstMenuFrame();
  for (int player = 1; player <= 2; ++player) {
    fight::PlayerController* seat = fight::FightMain::playerController(player);
    // Only the framework's fixed keyboard tables are replaced; another human
    // input (a scripted player) stays as it is.
    if (!seat || !dynamic_cast<fight::KeyboardInputController*>(seat->humanController())) continue;
    auto& device = seat->gameObject().addComponent<DeviceInputController>(velkan::ControlBindings::load(app().prefs()));
    device.setPlayer(player);
    seat->setHumanController(&device);
  }
}

}  // namespace frontend
