/*
 * Holds the bone ends of two successive captures and blends them for drawing. Each capture shifts
 * the current pose to previous and reads a new one, while blending works on floating-point copies.
 * The palette is built afresh on each request.
 */
#include "fight/presentation/fighter_animator.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "fight/sim/fight_sim.h"

namespace fight {

void FighterAnimator::start() {
  if (!fighter_) fighter_ = gameObject().getComponent<PresentedFighter>();
}

void FighterAnimator::capture() {
  // The bones are kept for drawing only: none for a renderer that draws
  // nothing (a headless fight), and a fresh start once one draws again.
  if (app().renderer().drawsNothing()) {
    // Makes the next real capture fill both poses from the same bones, so no blend starts from an
    // outdated pose.
    steps_ = 0;
    return;
  }
  PresentedFighter* f = fighter_.get();
  if (!f || !f->fightSim()) return;
  const std::uint32_t step = f->fightSim()->state().step;
  // A second call in the same step would copy the current pose over the previous one and lose the
  // movement between them.
  if (steps_ > 0 && step == lastStep_) return;
  lastStep_ = step;
  previous_ = steps_ > 0 ? current_ : f->worldBones();
  current_ = f->worldBones();
  ++steps_;
}

DrawnBones FighterAnimator::bonesAt(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  const DrawnBones from(previous_);
  const DrawnBones to(current_);
  DrawnBones out;
  for (int i = 0; i < kBoneCount; ++i) {
    const DrawnPoint& a = from.end[static_cast<std::size_t>(i)];
    const DrawnPoint& b = to.end[static_cast<std::size_t>(i)];
    out.end[static_cast<std::size_t>(i)] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  return out;
}

std::map<std::string, std::string> FighterAnimator::palette() const {
  const PresentedFighter* f = fighter_.get();
  const FighterData* data = f ? f->data() : nullptr;
  if (!data) return {};
  std::map<std::string, std::string> colors = data->palette;
  const int costume = f->costume();
  // An index outside the list, such as -1, leaves the fighter's own colours.
  if (costume >= 0 && costume < static_cast<int>(data->costumes.size())) {
    for (const auto& [name, value] : data->costumes[static_cast<std::size_t>(costume)].colors) colors[name] = value;
  }
  return colors;
}

}  // namespace fight
