// The floor of the browser build's figures: an SDL window on the same page
// canvas with the same renderer, cleared and presented every animation
// frame. It reports its first frame and each frame's cost the way the game's
// page does (Module.velkanFirstFrameMs, Module.velkanFrameMs).
#include <SDL.h>
#include <emscripten.h>

namespace {

SDL_Renderer* renderer = nullptr;

void frame() {
  const double began = emscripten_get_now();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  SDL_SetRenderDrawColor(renderer, 16, 16, 24, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  EM_ASM({
    if (!Module.velkanFirstFrameMs) Module.velkanFirstFrameMs = performance.now();
    if (Module.velkanFrameMs) Module.velkanFrameMs.push($0);
  }, emscripten_get_now() - began);
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return 1;
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) return 1;
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
