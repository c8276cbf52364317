#pragma once
// ScreenFader: the full-screen colour fade over everything else, a
// long-lived controller on its own root object that survives scene loads
// (so the fade into a new scene keeps going). It runs on the frame clock in
// real time, so a fade also completes while the game is paused; each fade's
// completion runs exactly once, on the main thread, in the frame its time
// is up. See FadeState for the rules of overlapping fades.

#include "engine/color.h"
#include "engine/component.h"
#include "fight/presentation/fade_state.h"

namespace engine {
class App;
}

namespace fight {

class ScreenFader : public engine::Component {
 public:
  static ScreenFader* instance;

  // The live fader, created (with its root object) when there is none.
  static ScreenFader& ensure(engine::App& app);
  // ensure(App::current()).start(...).
  static void Fade(engine::Color color, bool fadeIn, float duration, float delay, FadeState::Completion completion);

  using engine::Component::start;
  void start(engine::Color color, bool fadeIn, double duration, double delay, FadeState::Completion completion);
  const FadeState& state() const { return state_; }

 protected:
  void awake() override;
  void update() override;
  void draw(engine::Renderer& renderer) override;

 private:
  FadeState state_;
};

}  // namespace fight
