#include "fight/battle_view/battle_camera.h"

#include <algorithm>
#include <cmath>

#include "fight/records/camera_options.h"
#include "fight/records/fight_globals.h"
#include "fight/session/fight_session.h"
#include "fight/session/fighter_controller.h"

namespace fight {
namespace {

// Head room kept above the highest fighter, in world units.
constexpr float kHeadRoom = 260.0f;
// A target this far away (a round reset) is jumped to, not swept to.
constexpr float kSnapDistance = 400.0f;

}  // namespace

engine::Vec2 CameraView::worldToCanvas(float x, float y) const {
  return {640.0f + (x - centerX) * zoom, 360.0f - (y - centerY) * zoom};
}

CameraView BattleCamera::frame(float x1, float x2, float topY, const StageData& stage, const CameraOptions& options) {
  CameraView v;
  const float spread = std::fabs(x1 - x2) + 2.0f * options.framingMargin;
  const float hi = std::max(options.maxZoom, options.minZoom);
  const float lo = std::min(options.maxZoom, options.minZoom);
  v.zoom = std::clamp(1280.0f / std::max(spread, 1.0f), lo, hi);
  // The scenery reaches framingMargin beyond the fighters' bounds.
  const float left = stage.left.toFloat() - options.framingMargin;
  const float right = stage.right.toFloat() + options.framingMargin;
  const float half = v.halfWidth();
  const float mid = (x1 + x2) * 0.5f;
  if (right - left <= 2.0f * half) {
    v.centerX = (left + right) * 0.5f;
  } else {
    v.centerX = std::clamp(mid, left + half, right - half);
  }
  // The floor sits floorMargin above the lower edge; a high jump lifts the view.
  const float bottom = stage.floorY.toFloat() - options.floorMargin;
  v.centerY = bottom + v.halfHeight();
  const float neededTop = topY + kHeadRoom;
  if (neededTop > bottom + 2.0f * v.halfHeight()) v.centerY = neededTop - v.halfHeight();
  return v;
}

bool BattleCamera::target(CameraView& out) const {
  FightGlobals& g = FightGlobals::getInstance();
  FighterController* one = g.fighters[0].get();
  FighterController* two = g.fighters[1].get();
  FightSession* session = one ? one->session() : nullptr;
  if (!one || !two || !session) return false;
  const FighterState& a = session->sim().fighter(1);
  const FighterState& b = session->sim().fighter(2);
  out = frame(a.x.toFloat(), b.x.toFloat(), std::max(a.y, b.y).toFloat(), session->stage(), g.config.cameraOptions);
  return true;
}

void BattleCamera::start() { snap(); }

void BattleCamera::snap() {
  CameraView t;
  if (target(t)) view_ = t;
}

void BattleCamera::DoFixedUpdate() {
  CameraView t;
  if (!target(t)) return;
  const float k = std::clamp(FightGlobals::getInstance().config.cameraOptions.followSpeed, 0.0f, 1.0f);
  // A round reset moves the fighters far at once: snap instead of sweeping.
  if (std::fabs(t.centerX - view_.centerX) > kSnapDistance) {
    view_ = t;
    return;
  }
  view_.centerX += (t.centerX - view_.centerX) * k;
  view_.centerY += (t.centerY - view_.centerY) * k;
  view_.zoom += (t.zoom - view_.zoom) * k;
}

}  // namespace fight
