#pragma once
// FadeState: the timing of the full-screen colour fade, apart from drawing.
// fade(colour, fadeIn, duration, delay, completion): with fadeIn false the
// overlay goes from transparent to the colour, with fadeIn true from the
// colour to transparent; after the delay and the fade itself the completion
// runs exactly once. A fade started while another runs takes over the
// picture, but the earlier fade's completion still runs at its own time.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/color.h"

namespace fight {

class FadeState {
 public:
  using Completion = std::function<void()>;

  void fade(engine::Color color, bool fadeIn, double duration, double delay, Completion completion);

  // Advances every fade by `seconds`, then runs the completions now due, in
  // the order their fades were started.
  void advance(double seconds);

  // Overlay colour with its alpha for this moment (alpha 0: nothing drawn).
  engine::Color overlay() const;
  // Opacity 0..1 of the overlay.
  float opacity() const;
  // A fade (or a completion) is still to come.
  bool busy() const;
  std::size_t pendingCompletions() const { return pending_.size(); }

 private:
  struct Pending {
    std::uint64_t order;
    double remaining;
    Completion completion;
  };
  engine::Color color_ = engine::colors::kTransparent;
  bool fadeIn_ = true;
  double duration_ = 0.0;
  double delay_ = 0.0;
  double elapsed_ = 0.0;
  bool active_ = false;
  std::uint64_t lastOrder_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace fight
