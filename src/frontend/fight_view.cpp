/*
 * Simulation events become short-lived sparks, which are then painted with the fight they came
 * from. The fixed step copies new hit, block and clash events into a capped list, the frame update
 * ages and removes entries, and drawing derives size and opacity from each entry's share of life
 * used. Step and frame rates can therefore differ without a spark being added twice or running at
 * the wrong speed. World positions and sizes go through one camera view per drawing pass, so
 * scenery, fighters, effects and debug boxes stay aligned.
 */
#include "frontend/fight_view.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/null_renderer.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "fight/records/fight_globals.h"
#include "fight/sim/fight_sim.h"
#include "fight/sim/hit_resolver.h"
#include "frontend/fighter_painter.h"
#include "frontend/paint.h"
#include "frontend/quality.h"
#include "frontend/stage_painter.h"
#include "game/battle/battle_view.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;

// Mixes the bits of x and maps the low 24 to 0..1, both ends included; a float holds 24 bits
// exactly. The result depends only on x, so a spark's rays keep their angles from frame to frame
// instead of flickering.
float hash01(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

const fight::FightSim* FightView::currentSim() const { return battle_.sim(); }

// The battle's own camera wins; otherwise the two fighters' positions are framed within the stage.
// Outside a fight the result is a default-constructed view, so callers need no null check.
fight::CameraView FightView::currentView() const {
  if (std::optional<fight::CameraView> camera = battle_.camera()) return *camera;
  fight::CameraView view;
  if (const fight::FightSim* sim = currentSim()) {
    view = fight::BattleCamera::frame(sim->fighter(1).x.toFloat(), sim->fighter(2).x.toFloat(), 200.0f, sim->stage(),
                                      fight::FightGlobals::getInstance().config.cameraOptions);
  }
  return view;
}

void FightView::fixedUpdate() {
  if (const fight::FightSim* sim = currentSim()) collectEvents(*sim);
}

void FightView::collectEvents(const fight::FightSim& sim) {
  // Reading after every step (this root steps first, so it sees the events
  // of the step before); a step is only read once.
  const std::uint32_t step = sim.state().step;
  // Both parts are needed: the step alone would confuse two simulations that have reached the same
  // number, and the address alone would block every later step. The stored pointer is only
  // compared, not dereferenced.
  if (&sim == lastSim_ && step == lastStep_) return;
  lastSim_ = &sim;
  lastStep_ = step;
  for (const fight::SimEvent& e : sim.events()) {
    Spark s;
    s.x = e.x.toFloat();
    s.y = e.y.toFloat();
    s.seed = sparkSeed_++;
    switch (e.kind) {
      case fight::SimEventKind::Hit:
        // An event value of 79 gives a normal hit lasting 0.26 s, 80 a heavy one lasting 0.38 s.
        s.kind = e.value >= 80 ? SparkKind::HeavyHit : SparkKind::Hit;
        s.life = s.kind == SparkKind::HeavyHit ? 0.38f : 0.26f;
        break;
      case fight::SimEventKind::Block:
        s.kind = SparkKind::Block;
        s.life = 0.3f;
        break;
      case fight::SimEventKind::ProjectileClash:
        s.kind = SparkKind::Clash;
        s.life = 0.45f;
        // A clash replaces the event's position with the midpoint of both projectiles: x of 100
        // and 140 gives 120.
        s.x = (sim.projectile(1).x + sim.projectile(2).x).toFloat() * 0.5f;
        s.y = (sim.projectile(1).y + sim.projectile(2).y).toFloat() * 0.5f;
        break;
      default:
        // Goes on to the next event, skipping the push below, so other kinds leave no spark. They
        // still use up a seed, which only leaves gaps in the numbering.
        continue;
    }
    sparks_.push_back(s);
  }
  // New sparks are appended, so the front holds the oldest: with 70 in the list the first 6 go.
  if (sparks_.size() > 64) sparks_.erase(sparks_.begin(), sparks_.end() - 64);
}

void FightView::update() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  for (Spark& s : sparks_) s.age += dt;
  std::erase_if(sparks_, [](const Spark& s) { return s.age >= s.life; });
  // Forgetting the simulation when the fight ends matters because a later one could be allocated
  // at the same address and be at the same step, and its events would then be taken as already
  // read.
  if (!currentSim()) {
    sparks_.clear();
    lastSim_ = nullptr;
  }
}

// Paints back to front: stage, fighters, projectiles, sparks, then the boxes if enabled.
// Reordering the calls changes what covers what.
void FightView::draw(engine::Renderer& r) {
  const fight::FightSim* sim = currentSim();
  if (!sim) return;
  // A renderer that keeps nothing is not worth painting for.
  if (const auto* null = dynamic_cast<const engine::NullRenderer*>(&r); null && null->forgets()) return;
  const fight::CameraView view = currentView();
  const Quality quality = currentQuality();
  const double seconds = engine::Time::realtime();
  StagePainter::drawFight(r, view, sim->stage(), fight::FightGlobals::getInstance().config.cameraOptions, seconds,
                          quality);

  // The fighter who is attacking is drawn in front.
  int order[2] = {2, 1};
  // The last one painted is in front. Player 1 is by default, and also when both attack; only
  // player 2 attacking alone swaps the order.
  if (sim->fighter(2).mode == fight::FighterMode::Attack && sim->fighter(1).mode != fight::FighterMode::Attack) {
    order[0] = 1;
    order[1] = 2;
  }
  for (int player : order) {
    const fight::FighterState& f = sim->fighter(player);
    FighterPose pose;
    pose.bones = sim->worldBones(player);
    pose.facing = f.facing;
    pose.floorY = sim->stage().floorY.toFloat();
    const bool hurt = f.mode == fight::FighterMode::HitStun || f.mode == fight::FighterMode::AirHit;
    // The flash fades with the counter: 0 gives 0.75, 1 gives 0.6, 4 gives 0.15. Testing the mode
    // as well keeps a low counter from whitening a fighter who is not in hit stun.
    if (hurt && f.hitFlash < 5) pose.flash = 0.75f * (1.0f - static_cast<float>(f.hitFlash) / 5.0f);
    FighterPainter::draw(r, view, FighterLook::of(sim->data(player), battle_.costume(player)), pose, quality);
    // A block shows as a brief shield in front of the guard.
    const bool blocking = f.mode == fight::FighterMode::BlockStand || f.mode == fight::FighterMode::BlockCrouch;
    // The shield fades over the first 8 steps of the block: opacity 200 at step 0, 100 at step 4,
    // 25 at step 7.
    if (blocking && f.modeSteps < 8) {
      const auto& hand = pose.bones[fight::Bone::ForeArmL];
      const Vec2 c = view.worldToCanvas(hand.x + static_cast<float>(f.facing) * 14.0f, hand.y);
      const float a = 1.0f - static_cast<float>(f.modeSteps) / 8.0f;
      r.strokeCircle(c, 44.0f * view.zoom, Color{140, 210, 255, static_cast<std::uint8_t>(200 * a)}, 5.0f * view.zoom);
    }
  }
  drawProjectiles(r, view, *sim);
  drawSparks(r, view);
  if (showBoxes_) drawBoxes(r, view, *sim);
}

void FightView::drawProjectiles(engine::Renderer& r, const fight::CameraView& view, const fight::FightSim& sim) const {
  for (int player = 1; player <= 2; ++player) {
    const fight::ProjectileState& p = sim.projectile(player);
    if (!p.inFlight()) continue;
    const fight::FighterData& data = sim.data(player);
    float radius = 18.0f;
    // The move index is checked before use; a projectile without a valid move or projectile data
    // keeps the radius of 18.
    if (p.move >= 0 && p.move < static_cast<int>(data.moves.size())) {
      if (const auto& thrown = data.moves[static_cast<std::size_t>(p.move)].projectile)
        radius = thrown->radius.toFloat();
    }
    const FighterLook look = FighterLook::of(data);
    const Color core = paint::shade(look.trim, 0.55f);
    const Vec2 c = view.worldToCanvas(p.x.toFloat(), p.y.toFloat());
    const float dir = p.vx >= 0 ? 1.0f : -1.0f;
    // The trail runs opposite to the flight, far end first, so nearer circles cover it. At i = 3,
    // t is 0.6: the circle sits 1.56 radii behind, at 0.64 of the radius and opacity of about 60.
    for (int i = 5; i >= 1; --i) {
      const float t = static_cast<float>(i) / 5.0f;
      r.fillCircle(c - Vec2{dir * t * radius * 2.6f * view.zoom, 0}, radius * view.zoom * (1.0f - t * 0.6f),
                   paint::withAlpha(look.trim, static_cast<std::uint8_t>(150 * (1.0f - t))));
    }
    const float pulse = 1.0f + 0.12f * std::sin(static_cast<float>(p.age) * 0.6f);
    r.fillCircle(c, radius * 1.5f * view.zoom * pulse, paint::withAlpha(look.trim, 90));
    r.fillCircle(c, radius * view.zoom * pulse, core);
    r.fillCircle(c, radius * 0.5f * view.zoom, Color{255, 255, 255, 230});
  }
}

void FightView::drawSparks(engine::Renderer& r, const fight::CameraView& view) const {
  const bool rich = currentQuality() != Quality::Fastest;
  for (const Spark& s : sparks_) {
    const float t = std::clamp(s.age / s.life, 0.0f, 1.0f);
    const Vec2 c = view.worldToCanvas(s.x, s.y);
    const std::uint8_t alpha = static_cast<std::uint8_t>(255 * (1.0f - t));
    switch (s.kind) {
      case SparkKind::Hit:
      case SparkKind::HeavyHit: {
        const bool heavy = s.kind == SparkKind::HeavyHit;
        const float size = (heavy ? 70.0f : 46.0f) * view.zoom;
        const int rays = rich ? (heavy ? 12 : 8) : 5;
        r.fillCircle(c, size * (0.3f + 0.5f * t), Color{255, 250, 220, static_cast<std::uint8_t>(alpha * 0.8f)});
        for (int i = 0; i < rays; ++i) {
          // Each ray gets its own equal sector and a random place inside it, so rays spread all
          // round yet look uneven. With 8 rays, ray 2 falls between 90 and 135 degrees.
          const float a = (static_cast<float>(i) + hash01(s.seed * 31u + static_cast<std::uint32_t>(i))) * 6.2832f /
                          static_cast<float>(rays);
          // A different seed multiplier from the angle's keeps length and direction from following
          // the same hash. The last factor grows from 0.4 to 1.4 over the spark's life.
          const float len = size * (0.6f + 0.6f * hash01(s.seed * 17u + static_cast<std::uint32_t>(i))) * (0.4f + t);
          const Vec2 d{std::cos(a), std::sin(a)};
          const Vec2 inner = c + d * (len * 0.35f);
          // Perpendicular to the unit vector d, this is half the ray's base width: 8 percent of
          // the size to either side, tapering to the tip.
          const Vec2 side{-d.y * size * 0.08f, d.x * size * 0.08f};
          r.fillTriangle(inner + side, inner - side, c + d * len,
                         Color{255, static_cast<std::uint8_t>(heavy ? 170 : 220), 60, alpha});
        }
        if (rich)
          r.strokeCircle(c, size * (0.4f + t), Color{255, 255, 255, static_cast<std::uint8_t>(alpha * 0.6f)}, 3.0f);
        break;
      }
      case SparkKind::Block: {
        const float size = 40.0f * view.zoom;
        // The ring grows from 0.5 to 1.5 times the size while its line thins from 6 to 1.
        r.strokeCircle(c, size * (0.5f + t), Color{150, 220, 255, alpha}, 5.0f * (1.0f - t) + 1.0f);
        for (int i = 0; i < (rich ? 6 : 3); ++i) {
          const float a = static_cast<float>(i) * 1.047f + hash01(s.seed + static_cast<std::uint32_t>(i));
          const Vec2 d{std::cos(a), std::sin(a)};
          r.drawLine(c + d * (size * 0.4f), c + d * (size * (0.8f + t)), Color{220, 245, 255, alpha}, 3.0f);
        }
        break;
      }
      case SparkKind::Clash: {
        const float size = 90.0f * view.zoom;
        r.fillCircle(c, size * (0.2f + t), Color{255, 255, 255, static_cast<std::uint8_t>(alpha * 0.7f)});
        r.strokeCircle(c, size * (0.4f + 1.2f * t), Color{255, 230, 150, alpha}, 6.0f);
        break;
      }
    }
  }
}

void FightView::drawBoxes(engine::Renderer& r, const fight::CameraView& view, const fight::FightSim& sim) const {
  for (int player = 1; player <= 2; ++player) {
    const fight::FighterState& f = sim.fighter(player);
    const fight::FighterData& data = sim.data(player);
    const fight::Rect hurt = fight::worldRect(f, data.hurtBoxFor(f));
    const Vec2 a = view.worldToCanvas(hurt.x.toFloat(), (hurt.y + hurt.h).toFloat());
    const Vec2 b = view.worldToCanvas((hurt.x + hurt.w).toFloat(), hurt.y.toFloat());
    const engine::Rect box = engine::Rect::fromCorners(a, b);
    r.fillRect(box, Color{60, 140, 255, 50});
    r.strokeRect(box, Color{80, 170, 255, 220}, 2.0f);
    // The hurt box is already painted here, so a fighter who is not attacking, or whose move index
    // is out of range, shows that box alone.
    if (f.mode != fight::FighterMode::Attack || f.move < 0 || f.move >= static_cast<int>(data.moves.size())) continue;
    const fight::Move& move = data.moves[static_cast<std::size_t>(f.move)];
    const fight::BoneEnds bones = sim.worldBones(player);
    for (const fight::HitBox& hb : move.hitBoxes) {
      // Both ends count: a box from 4 to 6 shows on move steps 4, 5 and 6.
      if (f.moveStep < hb.from || f.moveStep > hb.to) continue;
      // A box on a bone is a circle around that bone's world position; the other kind is a
      // rectangle that worldRect first places using the fighter's state.
      if (hb.onBone) {
        const auto& end = bones[hb.bone];
        const Vec2 c = view.worldToCanvas(end.x.toFloat(), end.y.toFloat());
        r.fillCircle(c, hb.radius.toFloat() * view.zoom, Color{255, 60, 60, 70});
        r.strokeCircle(c, hb.radius.toFloat() * view.zoom, Color{255, 80, 80, 230}, 2.0f);
      } else {
        const fight::Rect box = fight::worldRect(f, hb.rect);
        const engine::Rect hit =
            engine::Rect::fromCorners(view.worldToCanvas(box.x.toFloat(), (box.y + box.h).toFloat()),
                                      view.worldToCanvas((box.x + box.w).toFloat(), box.y.toFloat()));
        r.fillRect(hit, Color{255, 60, 60, 70});
        r.strokeRect(hit, Color{255, 80, 80, 230}, 2.0f);
      }
    }
  }
}

}  // namespace frontend
