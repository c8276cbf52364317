/*
 * Keeps one visible fade beside a list of completions, each with its own countdown. Starting a
 * fade overwrites the colour, direction and clock of the picture but only appends to the list.
 * Advancing moves both on, and the opacity is worked out on demand from the elapsed time.
 */
#include "fight/presentation/fade_state.h"

#include <algorithm>
#include <utility>

namespace fight {

void FadeState::fade(engine::Color color, bool fadeIn, double duration, double delay, Completion completion) {
  color_ = color;
  fadeIn_ = fadeIn;
  duration_ = std::max(0.0, duration);
  delay_ = std::max(0.0, delay);
  elapsed_ = 0.0;
  active_ = true;
  pending_.push_back({++lastOrder_, duration_ + delay_, std::move(completion)});
}

void FadeState::advance(double seconds) {
  if (seconds < 0.0) seconds = 0.0;
  if (active_) elapsed_ += seconds;
  for (Pending& p : pending_) p.remaining -= seconds;
  // Due completions leave the list before any runs: a completion may start
  // another fade (which adds to the list).
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The small tolerance absorbs rounding left by repeated subtraction, which could otherwise
    // delay a completion by one more call.
    if (it->remaining <= 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) {
    if (p.completion) p.completion();
  }
}

float FadeState::opacity() const {
  // The flag stays set after a fade ends, so a finished fade to a colour keeps covering the screen
  // until another fade starts.
  if (!active_) return 0.0f;
  double t;
  if (elapsed_ < delay_ || (elapsed_ == delay_ && duration_ > 0.0)) {
    t = 0.0;
  } else if (duration_ <= 0.0) {
    t = 1.0;
  } else {
    // With delay 1, duration 2 and elapsed 2, t is 0.5.
    t = std::min(1.0, (elapsed_ - delay_) / duration_);
  }
  const double base = static_cast<double>(color_.a) / 255.0;
  return static_cast<float>((fadeIn_ ? 1.0 - t : t) * base);
}

engine::Color FadeState::overlay() const {
  engine::Color c = color_;
  const float o = opacity();
  c.a = static_cast<std::uint8_t>(std::clamp(o * 255.0f + 0.5f, 0.0f, 255.0f));
  return c;
}

bool FadeState::busy() const {
  if (!pending_.empty()) return true;
  return active_ && elapsed_ < delay_ + duration_;
}

}  // namespace fight
