/*
 * Cues the home theme when the component starts, if a sound controller exists.
 */
#include "game/services/menu_music.h"

#include "game/services/sound_controller.h"

namespace velkan {

void MenuMusic::start() {
  if (SoundController::instance) SoundController::instance->CueHomeMusic();
}

}  // namespace velkan
