/*
 * Installs itself in the shared fight globals if the screen flow slot is free, and clears that
 * slot on destruction.
 */
#include "game/battle/logging_screen_flow.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "fight/records/fight_globals.h"
#include "fight/ports/game_screen.h"

namespace velkan {

void LoggingScreenFlow::awake() {
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  if (g.screenFlow) return;
  g.screenFlow = this;
  installed_ = true;
}

void LoggingScreenFlow::onDestroy() {
  if (!installed_) return;
  if (auto* app = engine::App::currentOrNull()) {
    if (auto* g = app->singletons().find<fight::FightGlobals>()) {
      // Cleared only while it still points here, so a screen flow installed since then stays in
      // place.
      if (g->screenFlow == this) g->screenFlow = nullptr;
    }
  }
  installed_ = false;
}

void LoggingScreenFlow::HideScreen(fight::GameScreen* screen) {
  if (!screen || screen->wasHidden()) return;
  // Marked before OnHide() runs, so a nested HideScreen() call for the same screen returns at the
  // check above.
  screen->markHidden();
  screen->OnHide();
  screen->gameObject().destroy();
}

void LoggingScreenFlow::note(const std::string& screen) {
  requests_.push_back(screen);
  engine::Log::info("ScreenFlow: " + screen);
}

}  // namespace velkan
