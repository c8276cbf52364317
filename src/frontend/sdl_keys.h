#pragma once
// The SDL key codes the game knows, as engine keys.

#include <SDL.h>

#include "engine/key.h"

namespace frontend {

// Key::Unknown for a key the game does not bind.
engine::Key keyFromSdl(SDL_Keycode code);

}  // namespace frontend
