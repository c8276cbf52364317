/*
 * Draws one shared fade across the whole canvas. The static call finds or creates the fader and
 * passes the request to its fade state. Each update first brings the root to the front and then
 * advances that state by unscaled time, which may run completions; drawing only reads the
 * resulting overlay.
 */
#include "fight/presentation/screen_fader.h"

#include <utility>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/singletons.h"
#include "engine/ui/ui_order.h"

namespace fight {

ScreenFader* ScreenFader::instance = nullptr;

ScreenFader& ScreenFader::ensure(engine::App& app) {
  // A destroyed fader counts as none, so a new root object is made for it.
  if (instance && !instance->isDestroyed()) return *instance;
  engine::GameObject& root = app.createObject("ScreenFader");
  root.setSurviveSceneLoad(true);
  return root.addComponent<ScreenFader>();
}

void ScreenFader::Fade(engine::Color color, bool fadeIn, float duration, float delay,
                       FadeState::Completion completion) {
  ensure(engine::App::current()).start(color, fadeIn, duration, delay, std::move(completion));
}

void ScreenFader::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

void ScreenFader::start(engine::Color color, bool fadeIn, double duration, double delay,
                        FadeState::Completion completion) {
  state_.fade(color, fadeIn, duration, delay, std::move(completion));
}

void ScreenFader::update() {
  // The overlay lies over every other root: keep this root the last one.
  if (gameObject().isRoot()) {
    const auto roots = app().scene().roots();
    // The empty check must come first, because back() on an empty list is undefined.
    if (!roots.empty() && roots.back() != &gameObject()) engine::bringToFront(gameObject());
  }
  state_.advance(app().unscaledDeltaTime());
}

void ScreenFader::draw(engine::Renderer& renderer) {
  const engine::Color overlay = state_.overlay();
  // An alpha of 0 would change nothing on screen, so the fill is skipped.
  if (overlay.a == 0) return;
  renderer.fillRect({0.0f, 0.0f, engine::kCanvasWidth, engine::kCanvasHeight}, overlay);
}

}  // namespace fight
