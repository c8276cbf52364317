/*
 * Works out which attacks connect after both fighters have advanced one step, and changes life,
 * gauge, motion and mode to match. resolve() drives it: projectiles cancel out first, then
 * contacts are gathered for both sides without touching the fighters, blocks are decided, the
 * contacts are applied and throws come last. A contact carries its own copy of the blow and move
 * index, so it can still be applied after its attacker has been hit. All results go into the
 * simulation's state, and events report them to listeners.
 */
#include "fight/sim/hit_resolver.h"

#include <algorithm>

#include "fight/sim/hit_rules.h"

namespace fight {

namespace {
// Also granted to the victim of a throw when it lands.
constexpr std::int32_t kGaugeOnBeingHit = 4;
constexpr std::int32_t kGaugeOnBlocking = 2;
constexpr Fixed kKnockOutLaunch = 7;
constexpr Fixed kAirResetLaunch = 6;
constexpr std::int32_t kBlockPushPercent = 70;
// A defender slides about this many times a blow's knockback (ground
// friction 0.8 per step); the attacker's pushback decays the same way.
constexpr int kSlideFactor = 5;
// Units per step given to both fighters in opposite directions; at a friction of 0.8 per step each
// slides about 30 units.
constexpr Fixed kTechPush = 6;
// A hit fighter lifted off the floor by this much counts as airborne.
constexpr Fixed kLiftOff = Fixed::fromRaw(1);
// An airborne blow carries the defender by 60% of its knockback, at least 2.
Fixed airCarry(Fixed knockback) { return std::max(Fixed(2), knockback.percent(60)); }
constexpr std::uint8_t kTechThrowProtectSteps = 10;

// Uses of `key` already recorded in the combo `d` is taking.
int usesInCombo(const FighterState& d, std::uint8_t key) {
  // Only the first comboMoveCount slots are read, so cleared slots never count as a use. The key
  // is the move index + 1, for melee and projectile contacts alike.
  int n = 0;
  for (int i = 0; i < d.comboMoveCount; ++i) n += d.comboMoves[i] == key ? 1 : 0;
  return n;
}

void recordInCombo(FighterState& d, std::uint8_t key) {
  if (d.comboMoveCount < sizeof d.comboMoves) {
    d.comboMoves[d.comboMoveCount++] = key;
  } else {
    // With all eight slots taken the newest key replaces the last one and the count stays at
    // eight, so a ninth use is remembered at the cost of the eighth.
    d.comboMoves[sizeof d.comboMoves - 1] = key;
  }
}

// Must be asked before the blow is applied, because applyHit clears the move that makes this a
// counter hit.
bool inStartup(const FighterState& f, const FighterData& data) {
  return f.mode == FighterMode::Attack && f.move >= 0 &&
         data.moves[static_cast<std::size_t>(f.move)].phaseAt(f.moveStep) == MovePhase::Startup;
}

// The fields a move and a projectile both carry, read the same way.
template <class Attack>
HitResolver::Blow sharedBlowOf(const Attack& a) {
  // Launch and both hitstops are not copied here and keep Blow's defaults until a blowOf overload
  // sets them.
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
  b.hitstop = m.hitstop;
  b.blockHitstop = m.blockHitstop;
  return b;
}

// A projectile has no launch of its own: a knock-down one uses the blow's
// default. Its hitstop is its move's.
HitResolver::Blow blowOf(const Move& m, const ProjectileSpec& p) {
  HitResolver::Blow b = sharedBlowOf(p);
  b.hitstop = m.hitstop;
  b.blockHitstop = m.blockHitstop;
  return b;
}

// Only a running move can make this true; the callers hand the result to HitRules along with the
// fighter's state.
bool invulnerableNow(const FighterState& f, const FighterData& data) {
  return f.mode == FighterMode::Attack && f.move >= 0 &&
         data.moves[static_cast<std::size_t>(f.move)].invulnerableAt(f.moveStep);
}

bool rectsOverlap(const Rect& a, const Rect& b, Point& contact) {
  const Fixed x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const Fixed y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  // Boxes that merely share an edge count as touching. The contact point is the middle of the
  // overlap: spans 0..10 and 8..20 overlap in 8..10 and give 9.
  if (x0 > x1 || y0 > y1) return false;
  contact = {(x0 + x1) / 2, (y0 + y1) / 2};
  return true;
}

std::int32_t clampGauge(std::int32_t g) { return std::clamp(g, 0, kMaxGauge); }
}  // namespace

// Boxes are stored for a fighter facing right, with x as the left edge, so mirroring must also
// subtract the width. For a fighter at 100, a box with x 10 and w 30 covers 110..140 facing right
// and 60..90 facing left.
Rect worldRect(const FighterState& f, const Rect& local) {
  Rect r = local;
  r.x = f.facing > 0 ? f.x + local.x : f.x - local.x - local.w;
  r.y = f.y + local.y;
  return r;
}

// Clamping the centre to the rectangle gives its nearest point, which is the centre itself when
// that lies inside. Comparing squared raw lengths avoids a square root and keeps the test in
// integers; a distance equal to the radius is a hit.
bool circleHitsRect(Point c, Fixed radius, const Rect& r, Point& contact) {
  const Fixed nx = std::clamp(c.x, r.x, r.x + r.w);
  const Fixed ny = std::clamp(c.y, r.y, r.y + r.h);
  if (squaredRaw(c.x - nx, c.y - ny) > squaredRaw(radius, 0)) return false;
  contact = {nx, ny};
  return true;
}

void HitResolver::clashProjectiles() {
  ProjectileState& a = sim_.state_.projectiles[0];
  ProjectileState& b = sim_.state_.projectiles[1];
  if (!a.inFlight() || !b.inFlight()) return;
  const Fixed ra = sim_.data_[0]->moves[static_cast<std::size_t>(a.move)].projectile->radius;
  const Fixed rb = sim_.data_[1]->moves[static_cast<std::size_t>(b.move)].projectile->radius;
  const Fixed dx = a.x - b.x, dy = a.y - b.y;
  // Also catch two fast projectiles that passed each other this step.
  const Fixed before = a.x - a.vx - (b.x - b.vx);
  // The sign of the horizontal gap flips when two shots pass each other. With a at 100 moving +20
  // and b at 90 moving -20, the gap was -30 and is now 10, so they crossed even if their radii add
  // up to only 8. The height check keeps shots on different levels from clashing this way.
  const bool crossed = ((before < 0 && dx > 0) || (before > 0 && dx < 0)) && abs(dy) <= ra + rb;
  if (squaredRaw(dx, dy) > squaredRaw(ra + rb, 0) && !crossed) return;
  a.active = 0;
  b.active = 0;
  SimEvent e;
  e.kind = SimEventKind::ProjectileClash;
  // A clash belongs to both sides, so the event carries player 1 whatever happened.
  e.player = 1;
  e.x = (a.x + b.x) / 2;
  e.y = (a.y + b.y) / 2;
  sim_.emit(e);
}

// Reports at most one contact per attacker and step: the first hit box in data order that is live,
// unspent and touching. It changes no state, and `out` is written only when it returns true.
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
    // Both ends of a box's step range are included. A set bit in hitMask means that box has
    // already been spent in this use of the move.
    if (a.moveStep < box.from || a.moveStep > box.to || (a.hitMask & (1u << i))) continue;
    Point contact;
    bool touching;
    if (box.onBone) {
      const Point local = bones[box.bone];
      // Bone ends are solved facing right, so only x is turned by the facing; y is the same either
      // way.
      const Point centre{a.x + local.x * a.facing, a.y + local.y};
      touching = circleHitsRect(centre, box.radius, hurt, contact);
    } else {
      touching = rectsOverlap(worldRect(a, box.rect), hurt, contact);
    }
    if (!touching) continue;
    out.attacker = attacker;
    out.projectile = false;
    out.move = a.move;
    out.hitBox = static_cast<int>(i);
    // The side the blow comes from: blocking and the push direction are both measured from here,
    // which for a projectile is the shot and not its owner.
    out.sourceX = a.x;
    out.point = contact;
    out.blow = blowOf(move);
    // A single box can knock down even when the rest of its move does not.
    out.blow.knockdown = out.blow.knockdown || box.knockdown;
    return true;
  }
  return false;
}

// The owner's mode is not looked at, so a shot in flight still connects after its owner has been
// hit or has started something else.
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
  out.blow = blowOf(move, *move.projectile);
  return true;
}

void HitResolver::resolve() {
  clashProjectiles();
  // Room for the most there can be: one melee and one projectile contact per fighter. A search
  // that fails leaves its slot to be reused by the next.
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
  // Contacts found together all get their turn, so two fighters striking in the same step hit each
  // other, and both can be knocked out. Only a defender with no life left is skipped.
  for (int i = 0; i < count; ++i) apply(contacts[i]);
  // Throws come after blows on purpose: a fighter just hit has lost its attack mode and move, so a
  // strike beats a grab landing in the same step.
  resolveThrows();
}

void HitResolver::apply(const Contact& c) {
  FightState& s = sim_.state_;
  FighterState& a = s.fighters[c.attacker];
  FighterState& d = s.fighters[1 - c.attacker];
  if (d.life <= 0) return;  // already knocked out by another contact this step

  SimEvent e;
  e.player = static_cast<std::uint8_t>(c.attacker + 1);
  e.projectile = c.projectile;
  e.move = static_cast<std::int16_t>(c.move);
  e.hitBox = static_cast<std::int16_t>(c.hitBox);
  e.x = c.point.x;
  e.y = c.point.y;
  // Read before the contact flag is set below, so it tells the first touch of this use of the move
  // from its later hit boxes.
  const bool firstContact = c.projectile || !a.contact;
  if (c.projectile) {
    s.projectiles[c.attacker].active = 0;
  } else {
    // This box and every box sharing its steps are spent.
    const Move& move = sim_.data_[c.attacker]->moves[static_cast<std::size_t>(c.move)];
    const HitBox& hit = move.hitBoxes[static_cast<std::size_t>(c.hitBox)];
    for (std::size_t i = 0; i < move.hitBoxes.size(); ++i) {
      const HitBox& other = move.hitBoxes[i];
      // Two boxes share steps when each starts no later than the other ends. A hit with a box live
      // on steps 4..6 also spends one on 5..8, while one on 7..9 can still land as a second hit.
      if (other.from <= hit.to && other.to >= hit.from) a.hitMask = static_cast<std::uint8_t>(a.hitMask | (1u << i));
    }
    a.contact = 1;
  }
  if (c.blocked) {
    applyBlock(c, e);
  } else {
    // A move's second hit box in the same activation is no new use of it.
    const auto key = static_cast<std::uint8_t>(c.move + 1);
    // A finished combo has to be cleared before its moves are counted, or this blow would be
    // scaled by hits from the previous one.
    if (!HitRules::continuesCombo(d)) endCombo(d);
    // A later box finds its own move already recorded, so that entry is taken off: a two-hit move
    // used once gives 0 repeats for both hits. If the first box was blocked nothing was recorded
    // and the result is -1, which is raised to 0 below.
    const int repeats = usesInCombo(d, key) - (firstContact ? 0 : 1);
    if (firstContact) recordInCombo(d, key);
    applyHit(c, e, std::max(repeats, 0));
  }
  if (d.life <= 0) emitKnockOut(1 - c.attacker);
}

void HitResolver::applyBlock(const Contact& c, SimEvent& e) {
  FightState& s = sim_.state_;
  FighterState& a = s.fighters[c.attacker];
  FighterState& d = s.fighters[1 - c.attacker];
  const FighterData& dd = *sim_.data_[1 - c.attacker];
  const Blow& blow = c.blow;
  const int away = HitRules::awayFrom(d, c.sourceX);
  // Limited to the life left, so life never drops below zero, yet chip damage can still knock out;
  // apply() checks for that afterwards.
  const std::int32_t chip =
      !s.damageLocked ? std::min(HitRules::takenDamage(blow.chip, d.damageTakenPermille), d.life) : 0;
  d.life -= chip;
  // The stance comes from the direction held now, not from the mode before the blow.
  const bool crouch = d.history.current().y < 0;
  d.mode = crouch ? FighterMode::BlockCrouch : FighterMode::BlockStand;
  d.modeSteps = 0;
  d.move = -1;
  // At least one step of blockstun, even when the data gives 0.
  d.stunSteps = std::max<std::uint16_t>(blow.blockstun, 1);
  // A knockback of 10 against a weight of 2 pushes by 7 / 2 = 3.5 units per step.
  const Fixed push = blow.knockback.percent(kBlockPushPercent) / dd.weight;
  d.vx = push * away;
  if (!c.projectile) pushOffWall(c.attacker, away, push);
  d.gauge = clampGauge(d.gauge + kGaugeOnBlocking);
  // Half the gauge of a clean hit, rounded down: a blow worth 5 gives 2.
  a.gauge = clampGauge(a.gauge + blow.gauge / 2);
  freeze(blow.blockHitstop);
  e.kind = SimEventKind::Block;
  e.value = chip;
  e.life = d.life;
  sim_.emit(e);
}

void HitResolver::applyHit(const Contact& c, SimEvent& e, int repeats) {
  FightState& s = sim_.state_;
  FighterState& a = s.fighters[c.attacker];
  FighterState& d = s.fighters[1 - c.attacker];
  const FighterData& dd = *sim_.data_[1 - c.attacker];
  const Blow& blow = c.blow;
  const int away = HitRules::awayFrom(d, c.sourceX);
  // This and the counter test need the defender's mode and move from before the blow, both of
  // which are overwritten further down.
  const bool inAir = d.y > 0 || isAirborneMode(d.mode);
  const bool counter = inStartup(d, dd);
  // Only a blow on a fighter already knocked into the air is a juggle; catching a jumping one is
  // not.
  if (d.mode == FighterMode::AirHit) ++d.juggleHits;
  // Counted before scaling, so the first hit of a combo is scaled as hit 1. Held at 255, since
  // wrapping to 0 would make a long combo look new.
  d.comboHits = static_cast<std::uint8_t>(std::min(d.comboHits + 1, 255));
  std::int32_t scaled = HitRules::scaledDamage(blow.damage, d.comboHits, repeats);
  if (counter)
    scaled = static_cast<std::int32_t>(static_cast<std::int64_t>(scaled) * HitRules::kCounterDamagePercent / 100);
  std::int32_t damage = !s.damageLocked ? HitRules::takenDamage(scaled, d.damageTakenPermille) : 0;
  // No combo takes more than its share of the life bar: the hit that
  // reaches it ends the combo.
  const std::int32_t room = std::max<std::int32_t>(
      0, static_cast<std::int32_t>(static_cast<std::int64_t>(dd.lifePoints) * HitRules::kMaxComboDamagePercent / 100) -
             d.comboDamage);
  // With 50 left of the combo's allowance, a blow worth 80 deals 50 and ends the combo. A lone
  // first hit is trimmed the same way but does not count as reaching the cap.
  const bool capReached = d.comboHits > 1 && damage >= room;
  damage = std::min({damage, room, d.life});
  d.life -= damage;
  d.comboDamage += damage;
  d.move = -1;
  d.modeSteps = 0;
  d.hitFlash = 0;
  // Used only by a defender who stays on the ground; the airborne branch sets the stun to 0.
  const std::uint16_t hitstun = HitRules::decayedHitstun(
      static_cast<std::uint16_t>(blow.hitstun + (counter ? HitRules::kCounterHitstunSteps : 0)), d.comboHits, repeats,
      d.comboSteps);
  if (d.life <= 0 || blow.knockdown || inAir || capReached) {
    d.mode = FighterMode::AirHit;
    // Knock-downs and capped combos use the blow's own launch, even when they also knock out.
    // Otherwise a knock-out gets the higher fixed launch and a plain hit in the air the lower one.
    d.vy = blow.knockdown || capReached ? blow.launch : (d.life <= 0 ? kKnockOutLaunch : kAirResetLaunch);
    // Weight divides after the minimum is applied, so a heavy fighter can be carried by less than
    // 2 units per step.
    d.vx = airCarry(blow.knockback) / dd.weight * away;
    d.stunSteps = 0;
    if (d.y <= 0) d.y = kLiftOff;
  } else {
    // The flag itself is one of the conditions, so a fighter hit while crouching stays crouched
    // through follow-up hits that find it in hitstun. The mode must be read before it becomes
    // HitStun.
    const bool crouching = d.mode == FighterMode::Crouch || d.mode == FighterMode::BlockCrouch ||
                           (d.flags & FighterState::kCrouching) || d.history.current().y < 0;
    d.flags = static_cast<std::uint8_t>(crouching ? (d.flags | FighterState::kCrouching)
                                                  : (d.flags & ~FighterState::kCrouching));
    d.mode = FighterMode::HitStun;
    d.stunSteps = hitstun;
    d.vx = blow.knockback / dd.weight * away;
    if (!c.projectile) pushOffWall(c.attacker, away, blow.knockback / dd.weight);
  }
  a.gauge = clampGauge(a.gauge + blow.gauge);
  d.gauge = clampGauge(d.gauge + kGaugeOnBeingHit);
  freeze(blow.hitstop);
  e.kind = SimEventKind::Hit;
  e.counter = counter;
  e.value = damage;
  e.life = d.life;
  e.comboHits = d.comboHits;
  sim_.emit(e);
}

// Keeps the gap between the fighters opening when the defender has no room to slide. A push of 8
// means a slide of 40; with 15 units to the wall the other 25 go to the attacker as 25 / 5 = 5
// units per step the opposite way. An attacker in the air is left alone.
void HitResolver::pushOffWall(int attacker, int away, Fixed push) {
  FightState& s = sim_.state_;
  FighterState& a = s.fighters[attacker];
  const FighterState& d = s.fighters[1 - attacker];
  const StageData& stage = *sim_.stage_;
  const Fixed travel = push * kSlideFactor;
  const Fixed room = away > 0 ? stage.right - d.x : d.x - stage.left;
  if (travel <= 0 || room >= travel || a.y > 0) return;
  // The attacker takes the part of the slide the wall stops.
  a.pushVx = (travel - std::max(room, Fixed(0))) / kSlideFactor * -away;
}

void HitResolver::emitKnockOut(int defender) {
  FighterState& d = sim_.state_.fighters[defender];
  // A hit or throw has already launched the defender, so this serves mainly a knock-out by chip
  // damage, where the fighter is still in a block mode.
  if (d.mode != FighterMode::AirHit && d.mode != FighterMode::KnockedOut) {
    d.mode = FighterMode::AirHit;
    d.vy = kKnockOutLaunch;
    if (d.y <= 0) d.y = kLiftOff;
  }
  SimEvent ko;
  ko.kind = SimEventKind::KnockOut;
  ko.player = static_cast<std::uint8_t>(defender + 1);
  ko.life = 0;
  ko.x = d.x;
  ko.y = d.y;
  sim_.emit(ko);
}

// The longest freeze wins: a shorter or equal one neither changes the count nor sends an event, so
// two contacts in one step do not add up.
void HitResolver::freeze(std::uint8_t steps) {
  FightState& s = sim_.state_;
  if (steps <= s.hitstop) return;
  s.hitstop = steps;
  SimEvent e;
  e.kind = SimEventKind::Hitstop;
  e.value = steps;
  sim_.emit(e);
}

// Throws --------------------------------------------------------------

void HitResolver::resolveThrows() {
  FightState& s = sim_.state_;
  for (int a = 0; a < 2; ++a) {
    // Holds from earlier steps are handled before new grabs are looked for, so a fresh grab always
    // gets its first hold on a later step.
    if (s.fighters[1 - a].mode == FighterMode::Thrown) hold(a);
  }
  // Both are tested before either takes effect. Grabbing clears the victim's move, so testing one
  // after the other would let the first fighter win every simultaneous throw.
  const bool grabs[2] = {findGrab(0), findGrab(1)};
  if (grabs[0] && grabs[1]) {
    // Two throws at once break each other.
    s.fighters[1].mode = FighterMode::Thrown;
    s.fighters[1].thrownBy = s.fighters[0].move;
    tech(0);
    return;
  }
  for (int a = 0; a < 2; ++a) {
    if (grabs[a]) grab(a);
  }
}

bool HitResolver::findGrab(int attacker) const {
  const FighterState& a = sim_.state_.fighters[attacker];
  const FighterState& d = sim_.state_.fighters[1 - attacker];
  if (a.mode != FighterMode::Attack || a.move < 0) return false;
  const Move& move = sim_.data_[attacker]->moves[static_cast<std::size_t>(a.move)];
  // A grab has a single chance, on the step right after startup, and only from the floor.
  if (!move.grab || a.moveStep != move.startup || a.y > 0) return false;
  if (!HitRules::throwable(d, invulnerableNow(d, *sim_.data_[1 - attacker]))) return false;
  const Fixed dx = d.x - a.x;
  // The victim must be in front of the thrower or at the same x; the range is measured between the
  // two positions, not between boxes.
  return dx * a.facing >= 0 && abs(dx) <= move.grab->range;
}

void HitResolver::grab(int attacker) {
  FighterState& a = sim_.state_.fighters[attacker];
  FighterState& d = sim_.state_.fighters[1 - attacker];
  endCombo(d);
  d.mode = FighterMode::Thrown;
  d.modeSteps = 0;
  d.move = -1;
  d.vx = 0;
  d.vy = 0;
  d.pushVx = 0;
  d.stunSteps = 0;
  // Remembers which move holds the victim; hold() compares it each step to notice that the thrower
  // was interrupted. No damage is dealt until land().
  d.thrownBy = a.move;
  a.contact = 1;
}

void HitResolver::hold(int attacker) {
  FighterState& a = sim_.state_.fighters[attacker];
  FighterState& d = sim_.state_.fighters[1 - attacker];
  const bool holding = a.mode == FighterMode::Attack && a.move == d.thrownBy && a.move >= 0;
  if (!holding) {
    // The thrower was interrupted: let go.
    d.mode = FighterMode::Idle;
    d.modeSteps = 0;
    d.thrownBy = -1;
    return;
  }
  const ThrowData& throwData = *sim_.data_[attacker]->moves[static_cast<std::size_t>(a.move)].grab;
  // A tech: light punch and light kick from two steps before the grab to
  // the end of the window (a throw of the defender's own counts too).
  if (throwData.techable && d.modeSteps <= kTechWindowSteps && d.history.throwInputWithin(d.modeSteps + 2)) {
    tech(attacker);
  } else if (d.modeSteps >= kTechWindowSteps) {
    // On the last step of the window the tech is tested first, so an input then still breaks the
    // throw. A throw that cannot be teched waits just as long before it lands.
    land(attacker);
  }
}

void HitResolver::tech(int attacker) {
  FighterState& a = sim_.state_.fighters[attacker];
  FighterState& d = sim_.state_.fighters[1 - attacker];
  // When both stand at the same x, the attacker's facing decides who goes which way.
  const int dir = d.x > a.x ? 1 : (d.x < a.x ? -1 : a.facing);
  for (FighterState* f : {&a, &d}) {
    f->mode = FighterMode::Idle;
    f->modeSteps = 0;
    f->move = -1;
    f->vx = 0;
    f->thrownBy = -1;
    f->throwProtect = kTechThrowProtectSteps;
    // Uses up the throw buttons of both fighters, so the presses that made or broke the throw are
    // not left over for another move.
    f->history.consume(Button::LightPunch);
    f->history.consume(Button::LightKick);
  }
  a.pushVx = kTechPush * -dir;
  d.pushVx = kTechPush * dir;
  SimEvent e;
  e.kind = SimEventKind::ThrowTech;
  // The event names the fighter who broke the throw: attacker 0 gives player 2, attacker 1 gives
  // player 1.
  e.player = static_cast<std::uint8_t>(2 - attacker);
  e.x = (a.x + d.x) / 2;
  e.y = 100;
  sim_.emit(e);
}

void HitResolver::land(int attacker) {
  FightState& s = sim_.state_;
  FighterState& a = s.fighters[attacker];
  FighterState& d = s.fighters[1 - attacker];
  const FighterData& dd = *sim_.data_[1 - attacker];
  const Move& move = sim_.data_[attacker]->moves[static_cast<std::size_t>(a.move)];
  const ThrowData& throwData = *move.grab;
  // A back throw puts the victim behind the thrower at the same distance: thrower at 100 facing
  // right, victim at 130, moves to 70. This comes before the direction is worked out, so the
  // victim flies off on the new side.
  if (throwData.back) d.x = a.x - abs(d.x - a.x) * a.facing;
  const int away = d.x > a.x ? 1 : (d.x < a.x ? -1 : a.facing);
  const std::int32_t damage =
      !s.damageLocked ? std::min(HitRules::takenDamage(move.damage, d.damageTakenPermille), d.life) : 0;
  d.life -= damage;
  d.thrownBy = -1;
  // A throw counts as the first hit of a new combo, so its damage uses up part of the allowance
  // for any hit that follows. Its own damage is not scaled.
  d.comboHits = 1;
  d.comboDamage = damage;
  d.mode = FighterMode::AirHit;
  d.modeSteps = 0;
  d.vy = throwData.launch;
  d.vx = airCarry(move.knockback) / dd.weight * away;
  d.y = kLiftOff;
  d.hitFlash = 0;
  a.gauge = clampGauge(a.gauge + move.gauge);
  d.gauge = clampGauge(d.gauge + kGaugeOnBeingHit);
  freeze(move.hitstop);
  SimEvent e;
  e.kind = SimEventKind::Throw;
  e.player = static_cast<std::uint8_t>(attacker + 1);
  e.move = a.move;
  e.value = damage;
  e.life = d.life;
  e.comboHits = 1;
  e.x = d.x;
  e.y = 100;
  sim_.emit(e);
  // Sent after the throw's own event, so listeners hear of the blow before the knock-out it
  // caused.
  if (d.life <= 0) emitKnockOut(1 - attacker);
}

}  // namespace fight
