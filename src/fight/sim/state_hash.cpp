/*
 * Feeds the values of a fight, one by one, into a running FNV-1a accumulator and returns its
 * 64-bit value. The overloads nest: a fight hashes its fighters and projectiles, and a fighter
 * hashes its input history, while AI memory joins only in fullStateHash. Each add continues from
 * the value the previous one left, so the order, byte width and number of adds are all part of the
 * checksum, and changing any of them breaks comparison with stored checksums.
 */
#include "fight/sim/state_hash.h"

// Every field of the state is listed there, with the checksum that covers it.
#include "fight/sim/state_fields.h"

namespace fight {

namespace {
void hashCommand(Fnv1a& h, const InputCommand& c) {
  h.add(c.x);
  h.add(c.y);
  h.add(c.buttons);
}
}  // namespace

void hashInto(Fnv1a& h, const InputHistory& history) {
  // Hash in age order so that equal histories hash equal whatever their
  // ring position.
  h.add(static_cast<std::int32_t>(history.count()));
  // The count goes in ahead of the commands, so histories of different lengths feed different
  // streams.
  for (int i = 0; i < history.count(); ++i) hashCommand(h, history.ago(i));
  for (int b = 0; b < kButtonCount; ++b) h.add(static_cast<std::int32_t>(history.pressAge(static_cast<Button>(b))));
}

void hashInto(Fnv1a& h, const AiMemory& m) {
  h.add(m.rng.state());
  h.add(m.rng.increment());
  // Unlike the input history, these entries go in by storage position, and seenHead is hashed too,
  // so the same perceptions stored at another offset give another hash.
  for (const Perception& p : m.seen) {
    h.add(p.dx);
    h.add(p.oppHeight);
    h.add(p.projectileDx);
    h.add(p.projectileComing);
    h.add(p.oppMode);
    h.add(p.oppPhase);
    h.add(p.oppHitLevel);
    h.add(p.ownLife);
    h.add(p.oppLife);
  }
  // The whole plan is hashed, not just its first planLength entries, so a leftover command past
  // that length still counts.
  for (const InputCommand& c : m.plan) hashCommand(h, c);
  hashCommand(h, m.held);
  h.add(m.holdSteps);
  h.add(m.seenHead);
  h.add(m.seenCount);
  h.add(m.planLength);
  h.add(m.planPos);
  h.add(m.action);
  h.add(m.blockSteps);
  h.add(m.blockCrouch);
  h.add(m.idleSteps);
  h.add(m.threatLatch);
  h.add(m.lastAction);
  h.add(m.repeatCount);
  hashCommand(h, m.lastCommand);
  const HabitTable& t = m.habits;
  for (std::uint8_t c : t.counts) h.add(c);
  h.add(t.lastMove);
  h.add(t.lastMoveStep);
  h.add(t.lastMode);
  h.add(t.lastSituation);
  h.add(t.watched);
  h.add(m.punishMark);
  h.add(m.jumpMark);
  h.add(m.guardSteps);
  h.add(m.guardHeight);
  h.add(m.threatRolled);
  h.add(m.searchSteps);
  h.add(m.blowMark);
}

void hashInto(Fnv1a& h, const FighterState& f) {
  h.add(f.x);
  h.add(f.y);
  h.add(f.vx);
  h.add(f.vy);
  h.add(f.life);
  h.add(f.gauge);
  h.add(f.move);
  h.add(f.moveStep);
  h.add(f.modeSteps);
  h.add(f.stunSteps);
  h.add(f.mode);
  h.add(f.facing);
  h.add(f.hitMask);
  h.add(f.contact);
  h.add(f.comboHits);
  h.add(f.juggleHits);
  h.add(f.jumpDirection);
  h.add(f.flags);
  h.add(f.basic);
  h.add(f.hitFlash);
  h.add(f.throwProtect);
  h.add(f.comboMoveCount);
  h.add(f.comboDamage);
  h.add(f.comboSteps);
  h.add(f.thrownBy);
  for (std::uint8_t m : f.comboMoves) h.add(m);
  h.add(f.pushVx);
  // The fight-long modifiers count only when set: a fighter without them
  // hashes exactly as before they existed, so recorded replays and their
  // checksums stay valid.
  if (f.damageTakenPermille != kFullDamagePermille || f.lowLifeRecovery != LowLifeRecovery::None) {
    h.add(f.damageTakenPermille);
    h.add(f.lowLifeRecovery);
  }
  hashInto(h, f.history);
}

void hashInto(Fnv1a& h, const ProjectileState& p) {
  h.add(p.x);
  h.add(p.y);
  h.add(p.vx);
  h.add(p.move);
  h.add(p.stepsLeft);
  h.add(p.age);
  h.add(p.active);
}

void hashInto(Fnv1a& h, const FightState& s) {
  hashInto(h, s.fighters[0]);
  hashInto(h, s.fighters[1]);
  hashInto(h, s.projectiles[0]);
  hashInto(h, s.projectiles[1]);
  h.add(s.step);
  h.add(s.inputsLocked);
  h.add(s.movementsLocked);
  h.add(s.damageLocked);
  h.add(s.hitstop);
}

std::uint64_t stateHash(const FightState& fight) {
  Fnv1a h;
  hashInto(h, fight);
  return h.value();
}

std::uint64_t fullStateHash(const FightState& fight) {
  Fnv1a h;
  hashInto(h, fight);
  // The accumulator carries on after the fight, so this hash covers everything stateHash does,
  // then the two memories in fighter order.
  hashInto(h, fight.fighters[0].ai);
  hashInto(h, fight.fighters[1].ai);
  return h.value();
}

std::uint64_t stateHash(const FighterState& fighter) {
  Fnv1a h;
  hashInto(h, fighter);
  return h.value();
}

}  // namespace fight
