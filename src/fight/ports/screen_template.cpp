/*
 * Turns a template into a live screen by creating a root object, running the builder on it and
 * finding its GameScreen.
 */
#include "fight/ports/screen_template.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "fight/ports/game_screen.h"

namespace fight {

GameScreen* ScreenTemplate::instantiate(engine::App& app) const {
  if (!build) return nullptr;
  engine::GameObject& root = app.createObject(name);
  build(root);
  if (auto* screen = root.getComponent<GameScreen>()) return screen;
  engine::Log::error("ScreenTemplate " + name + " built an object without a screen");
  // Otherwise an object that no caller has a pointer to would stay in the app.
  root.destroy();
  return nullptr;
}

}  // namespace fight
