#include "frontend/sdl_system.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace frontend {
namespace {

int g_holders = 0;
std::string g_videoError;

bool driverAsked(const char* name) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && std::strcmp(driver, name) == 0;
}

// Starts `subsystems`: empty when they started, else why not. A video
// subsystem that came up on a driver without a screen nobody asked for (SDL
// falls back to one when the display does not answer) counts as not started;
// SDL's own error text is then left over from an earlier call, so the reason
// is ours.
std::string startSubsystems(std::uint32_t subsystems) {
  if (SDL_InitSubSystem(subsystems) != 0) {
    const char* sdl = SDL_GetError();
    const std::string reason = sdl && *sdl ? sdl : "unknown reason";
    if (subsystems & SDL_INIT_VIDEO) g_videoError = reason;
    return reason;
  }
  if (!(subsystems & SDL_INIT_VIDEO)) return {};
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
    if (driver && std::strcmp(driver, invisible) == 0 && !driverAsked(invisible)) {
      g_videoError = std::string("no display answered; only SDL's ") + invisible + " driver started";
      SDL_QuitSubSystem(subsystems);
      return g_videoError;
    }
  }
  return {};
}

}  // namespace

SdlSystem::SdlSystem(std::uint32_t subsystems) : subsystems_(subsystems) {
  if (g_holders++ == 0) {
    SDL_SetMainReady();
    // Touch is delivered as touch only; a finger never also moves the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SIGINT and SIGTERM are the game's own (engine/stop_signals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(0) != 0) engine::Log::error(std::string("SDL_Init failed: ") + SDL_GetError());
    if (TTF_WasInit() == 0 && TTF_Init() != 0) engine::Log::error(std::string("TTF_Init failed: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
  }
  const std::string problem = subsystems == 0 ? std::string() : startSubsystems(subsystems);
  ok_ = problem.empty();
  if (!ok_) engine::Log::warning("SDL could not start: " + problem);
}

SdlSystem::~SdlSystem() {
  if (ok_ && subsystems_ != 0) SDL_QuitSubSystem(subsystems_);
  if (--g_holders == 0) {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }
}

bool SdlSystem::displayAvailable() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace frontend

namespace frontend {

std::string SdlSystem::displayName() {
  const char* x11 = std::getenv("DISPLAY");
  if (x11 && *x11) return std::string("\"") + x11 + "\"";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return std::string("\"") + wayland + "\"";
  return "(none named)";
}

std::string SdlSystem::lastVideoError() {
  if (!g_videoError.empty()) return g_videoError;
  const char* sdl = SDL_GetError();
  return sdl && *sdl ? sdl : "unknown reason";
}

}  // namespace frontend
