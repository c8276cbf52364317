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

}  // namespace

SdlSystem::SdlSystem(std::uint32_t subsystems) : subsystems_(subsystems) {
  if (g_holders++ == 0) {
    SDL_SetMainReady();
    // Touch is delivered as touch only; a finger never also moves the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(0) != 0) engine::Log::error(std::string("SDL_Init failed: ") + SDL_GetError());
    if (TTF_WasInit() == 0 && TTF_Init() != 0) engine::Log::error(std::string("TTF_Init failed: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
  }
  ok_ = subsystems == 0 || SDL_InitSubSystem(subsystems) == 0;
  if (!ok_) engine::Log::warning(std::string("SDL could not start: ") + SDL_GetError());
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
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace frontend
