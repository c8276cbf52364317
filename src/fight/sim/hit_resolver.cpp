#include "fight/sim/hit_resolver.h"

#include <algorithm>

#include "fight/sim/hit_rules.h"

namespace fight {

namespace {
constexpr std::int32_t kGaugeOnBeingHit = 4;
constexpr std::int32_t kGaugeOnBlocking = 2;
constexpr float kKnockOutLaunch = 7;
constexpr float kAirResetLaunch = 6;
constexpr float kBlockPushFactor = 0.7f;

// The fields a move and a projectile both carry, read the same way.
template <class Attack>
HitResolver::Blow sharedBlowOf(const Attack& a) {
  HitResolver::Blow b;
  b.damage = a.damage;
  b.chip = a.chip;
  b.hitstun = a.hitstun;
  b.blockstun = a.blockstun;
  b.level = a.hit;
  b.knockback = a.knockback;
  b.knockdown = a.knockdown;
  b.gauge = a.gauge;
  return b;
}

HitResolver::Blow blowOf(const Move& m) {
  HitResolver::Blow b = sharedBlowOf(m);
  b.launch = m.launch;
  return b;
}

// A projectile has no launch of its own: a knock-down one uses the blow's default.
HitResolver::Blow blowOf(const ProjectileSpec& p) { return sharedBlowOf(p); }

bool invulnerableNow(const FighterState& f, const FighterData& data) {
  return f.mode == FighterMode::Attack && f.move >= 0 &&
         data.moves[static_cast<std::size_t>(f.move)].invulnerableAt(f.moveStep);
}

bool rectsOverlap(const Rect& a, const Rect& b, Point& contact) {
  const float x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const float y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x0 > x1 || y0 > y1) return false;
  contact = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
  return true;
}

std::int32_t clampGauge(std::int32_t g) { return std::clamp(g, 0, kMaxGauge); }
}  // namespace

Rect worldRect(const FighterState& f, const Rect& local) {
  Rect r = local;
  r.x = f.facing > 0 ? f.x + local.x : f.x - local.x - local.w;
  r.y = f.y + local.y;
  return r;
}

bool circleHitsRect(Point c, float radius, const Rect& r, Point& contact) {
  const float nx = std::clamp(c.x, r.x, r.x + r.w);
  const float ny = std::clamp(c.y, r.y, r.y + r.h);
  const float dx = c.x - nx, dy = c.y - ny;
  if (dx * dx + dy * dy > radius * radius) return false;
  contact = {nx, ny};
  return true;
}

void HitResolver::clashProjectiles() {
  ProjectileState& a = sim_.state_.projectiles[0];
  ProjectileState& b = sim_.state_.projectiles[1];
  if (!a.inFlight() || !b.inFlight()) return;
  const float ra = sim_.data_[0]->moves[static_cast<std::size_t>(a.move)].projectile->radius;
  const float rb = sim_.data_[1]->moves[static_cast<std::size_t>(b.move)].projectile->radius;
  const float dx = a.x - b.x, dy = a.y - b.y;
  // Also catch two fast projectiles that passed each other this step.
  const bool crossed = (a.x - a.vx - (b.x - b.vx)) * dx < 0 && std::abs(dy) <= ra + rb;
  if (dx * dx + dy * dy > (ra + rb) * (ra + rb) && !crossed) return;
  a.active = 0;
  b.active = 0;
  SimEvent e;
  e.kind = SimEventKind::ProjectileClash;
  e.player = 1;
  e.x = (a.x + b.x) * 0.5f;
  e.y = (a.y + b.y) * 0.5f;
  sim_.emit(e);
}

bool HitResolver::findMeleeContact(int attacker, Contact& out) const {
  const FighterState& a = sim_.state_.fighters[attacker];
  const FighterState& d = sim_.state_.fighters[1 - attacker];
  if (a.mode != FighterMode::Attack || a.move < 0) return false;
  const FighterData& ad = *sim_.data_[attacker];
  const FighterData& dd = *sim_.data_[1 - attacker];
  const Move& move = ad.moves[static_cast<std::size_t>(a.move)];
  if (move.phaseAt(a.moveStep) != MovePhase::Active) return false;
  if (!HitRules::hittable(d, invulnerableNow(d, dd))) return false;
  if (!HitRules::juggleAllowed(d, move.juggle)) return false;
  const Rect hurt = worldRect(d, dd.hurtBoxFor(d));
  const BoneEnds& bones = ad.bonesFor(a);
  for (std::size_t i = 0; i < move.hitBoxes.size(); ++i) {
    const HitBox& box = move.hitBoxes[i];
    if (a.moveStep < box.from || a.moveStep > box.to || (a.hitMask & (1u << i))) continue;
    Point contact;
    bool touching;
    if (box.onBone) {
      const Point local = bones[box.bone];
      const Point centre{a.x + local.x * static_cast<float>(a.facing), a.y + local.y};
      touching = circleHitsRect(centre, box.radius, hurt, contact);
    } else {
      touching = rectsOverlap(worldRect(a, box.rect), hurt, contact);
    }
    if (!touching) continue;
    out.attacker = attacker;
    out.projectile = false;
    out.move = a.move;
    out.hitBox = static_cast<int>(i);
    out.sourceX = a.x;
    out.point = contact;
    out.blow = blowOf(move);
    return true;
  }
  return false;
}

bool HitResolver::findProjectileContact(int attacker, Contact& out) const {
  const ProjectileState& p = sim_.state_.projectiles[attacker];
  if (!p.inFlight()) return false;
  const FighterState& d = sim_.state_.fighters[1 - attacker];
  const FighterData& dd = *sim_.data_[1 - attacker];
  if (!HitRules::hittable(d, invulnerableNow(d, dd))) return false;
  const Move& move = sim_.data_[attacker]->moves[static_cast<std::size_t>(p.move)];
  if (!HitRules::juggleAllowed(d, move.juggle)) return false;
  Point contact;
  if (!circleHitsRect({p.x, p.y}, move.projectile->radius, worldRect(d, dd.hurtBoxFor(d)), contact)) {
    return false;
  }
  out.attacker = attacker;
  out.projectile = true;
  out.move = p.move;
  out.hitBox = -1;
  out.sourceX = p.x;
  out.point = contact;
  out.blow = blowOf(*move.projectile);
  return true;
}

void HitResolver::resolve() {
  clashProjectiles();
  Contact contacts[4];
  int count = 0;
  for (int a = 0; a < 2; ++a) {
    if (findMeleeContact(a, contacts[count])) ++count;
  }
  for (int a = 0; a < 2; ++a) {
    if (findProjectileContact(a, contacts[count])) ++count;
  }
  // Every block is decided on the state after advancing, before any
  // contact changes it.
  for (int i = 0; i < count; ++i) {
    Contact& c = contacts[i];
    const FighterState& d = sim_.state_.fighters[1 - c.attacker];
    c.blocked = HitRules::blocks(d, d.history.current(), c.sourceX, c.blow.level);
  }
  for (int i = 0; i < count; ++i) apply(contacts[i]);
}

void HitResolver::apply(const Contact& c) {
  FightState& s = sim_.state_;
  FighterState& a = s.fighters[c.attacker];
  FighterState& d = s.fighters[1 - c.attacker];
  const FighterData& dd = *sim_.data_[1 - c.attacker];
  if (d.life <= 0) return;  // already knocked out by another contact this step
  const Blow& blow = c.blow;
  const int away = HitRules::awayFrom(d, c.sourceX);
  const bool damageOn = !s.damageLocked;

  if (c.projectile) {
    s.projectiles[c.attacker].active = 0;
  } else {
    // This box and every box sharing its steps are spent.
    const Move& move = sim_.data_[c.attacker]->moves[static_cast<std::size_t>(c.move)];
    const HitBox& hit = move.hitBoxes[static_cast<std::size_t>(c.hitBox)];
    for (std::size_t i = 0; i < move.hitBoxes.size(); ++i) {
      const HitBox& other = move.hitBoxes[i];
      if (other.from <= hit.to && other.to >= hit.from) a.hitMask = static_cast<std::uint8_t>(a.hitMask | (1u << i));
    }
    a.contact = 1;
  }

  SimEvent e;
  e.player = static_cast<std::uint8_t>(c.attacker + 1);
  e.projectile = c.projectile;
  e.move = static_cast<std::int16_t>(c.move);
  e.hitBox = static_cast<std::int16_t>(c.hitBox);
  e.x = c.point.x;
  e.y = c.point.y;

  if (c.blocked) {
    const std::int32_t chip =
        damageOn ? std::min(HitRules::takenDamage(blow.chip, d.damageTakenPermille), d.life) : 0;
    d.life -= chip;
    const bool crouch = d.history.current().y < 0;
    d.mode = crouch ? FighterMode::BlockCrouch : FighterMode::BlockStand;
    d.modeSteps = 0;
    d.move = -1;
    d.stunSteps = std::max<std::uint16_t>(blow.blockstun, 1);
    d.vx = static_cast<float>(away) * blow.knockback * kBlockPushFactor / dd.weight;
    d.gauge = clampGauge(d.gauge + kGaugeOnBlocking);
    a.gauge = clampGauge(a.gauge + blow.gauge / 2);
    e.kind = SimEventKind::Block;
    e.value = chip;
    e.life = d.life;
    sim_.emit(e);
  } else {
    const bool inAir = d.y > 0 || isAirborneMode(d.mode);
    if (d.mode == FighterMode::AirHit) ++d.juggleHits;
    d.comboHits = HitRules::continuesCombo(d) ? static_cast<std::uint8_t>(std::min(d.comboHits + 1, 255)) : 1;
    const std::int32_t scaled = HitRules::scaledDamage(blow.damage, d.comboHits);
    const std::int32_t damage =
        damageOn ? std::min(HitRules::takenDamage(scaled, d.damageTakenPermille), d.life) : 0;
    d.life -= damage;
    d.move = -1;
    d.modeSteps = 0;
    d.hitFlash = 0;
    if (d.life <= 0 || blow.knockdown || inAir) {
      d.mode = FighterMode::AirHit;
      d.vy = blow.knockdown ? blow.launch : (d.life <= 0 ? kKnockOutLaunch : kAirResetLaunch);
      d.vx = static_cast<float>(away) * std::max(2.0f, blow.knockback * 0.6f) / dd.weight;
      d.stunSteps = 0;
      if (d.y <= 0) d.y = 0.01f;
    } else {
      const bool crouching = d.mode == FighterMode::Crouch || d.mode == FighterMode::BlockCrouch ||
                             (d.flags & FighterState::kCrouching) || d.history.current().y < 0;
      d.flags = static_cast<std::uint8_t>(crouching ? (d.flags | FighterState::kCrouching)
                                                    : (d.flags & ~FighterState::kCrouching));
      d.mode = FighterMode::HitStun;
      d.stunSteps = std::max<std::uint16_t>(blow.hitstun, 1);
      d.vx = static_cast<float>(away) * blow.knockback / dd.weight;
    }
    a.gauge = clampGauge(a.gauge + blow.gauge);
    d.gauge = clampGauge(d.gauge + kGaugeOnBeingHit);
    e.kind = SimEventKind::Hit;
    e.value = damage;
    e.life = d.life;
    e.comboHits = d.comboHits;
    sim_.emit(e);
  }
  if (d.life <= 0) {
    if (d.mode != FighterMode::AirHit && d.mode != FighterMode::KnockedOut) {
      d.mode = FighterMode::AirHit;
      d.vy = kKnockOutLaunch;
      if (d.y <= 0) d.y = 0.01f;
    }
    SimEvent ko;
    ko.kind = SimEventKind::KnockOut;
    ko.player = static_cast<std::uint8_t>(2 - c.attacker);
    ko.life = 0;
    ko.x = d.x;
    ko.y = d.y;
    sim_.emit(ko);
  }
}

}  // namespace fight
