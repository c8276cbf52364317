/*
 * Builds one move from its JSON object, going through the sections in a fixed order because later
 * ones lean on earlier ones. Timing comes first and sets the step limits for hit boxes,
 * projectile, impulses and effects. The hitstop then takes its default from the damage already
 * read, and the bone frames are solved last from the key poses. A wrong value is reported to the
 * DataReader and reading goes on, with a bad list entry left out, so one pass can report several
 * mistakes. Only a value that is no object or has no id gives no move at all.
 */
#include "fight/sim/move_reader.h"

#include <algorithm>

namespace fight {

using nlohmann::json;

namespace {

// The result is a bit mask, so one name can stand for several buttons. An unknown name gives 0
// with `ok` false, and the caller reports it because only the caller knows the JSON path.
std::uint8_t buttonsFromName(const std::string& name, bool& ok) {
  ok = true;
  // Both punch bits are set, and MoveSelector accepts a press of either one: the mask lists
  // alternatives, not buttons to be pressed together.
  if (name == "p") return buttonBit(Button::LightPunch) | buttonBit(Button::HeavyPunch);
  if (name == "k") return buttonBit(Button::LightKick) | buttonBit(Button::HeavyKick);
  Button b;
  if (buttonFromName(name, b)) return buttonBit(b);
  ok = false;
  return 0;
}

// An unknown name leaves `out` as it was, so the level that readHitLevel sets beforehand stays in
// force after the problem is reported.
bool hitLevelFromName(const std::string& name, HitLevel& out) {
  if (name == "high")
    out = HitLevel::High;
  else if (name == "low")
    out = HitLevel::Low;
  else if (name == "overhead")
    out = HitLevel::Overhead;
  else
    return false;
  return true;
}

HitLevel readHitLevel(DataReader& r, const json& obj, const std::string& path) {
  HitLevel level = HitLevel::High;
  const std::string name = r.text(obj, "hit", "high", path);
  if (!hitLevelFromName(name, level)) r.problem(path + "/hit", "expected high, low or overhead");
  return level;
}

// Needs the move's frame data already read, since the spawn step falls back to `startup` and is
// limited by the move's length. The values already in `shot` serve as the defaults for most
// members.
void readProjectile(DataReader& r, const json& p, const std::string& path, const Move& move, ProjectileSpec& shot) {
  // Steps count from 0, so the last one is totalSteps() - 1. With `startup` as the default, the
  // shot appears on the first active step.
  shot.spawnStep = static_cast<std::uint16_t>(r.integer(p, "spawnStep", move.startup, path, 0, move.totalSteps() - 1));
  shot.speed = r.units(p, "speed", shot.speed, path, 0.5, 60);
  shot.lifeSteps = static_cast<std::uint16_t>(r.integer(p, "life", shot.lifeSteps, path, 1, 1000));
  shot.offsetX = r.units(p, "offsetX", shot.offsetX, path);
  const std::string height = r.text(p, "height", "mid", path);
  if (height == "low")
    shot.height = ProjectileHeight::Low;
  else if (height == "mid")
    shot.height = ProjectileHeight::Mid;
  else if (height == "high")
    shot.height = ProjectileHeight::High;
  else
    r.problem(path + "/height", "expected low, mid or high");
  // A numeric offset is reported rather than silently dropped, so whoever writes the data learns
  // that the height is one of three named bands.
  if (p.contains("offsetY")) r.problem(path + "/offsetY", "a projectile's height is \"height\": low, mid or high");
  shot.radius = r.units(p, "radius", shot.radius, path, 1, kMaxProjectileRadius.whole());
  shot.damage = r.integer(p, "damage", shot.damage, path, 0, 100000);
  shot.chip = r.integer(p, "chip", shot.chip, path, 0, 100000);
  shot.hitstun = static_cast<std::uint16_t>(r.integer(p, "hitstun", shot.hitstun, path, 0, 600));
  shot.blockstun = static_cast<std::uint16_t>(r.integer(p, "blockstun", shot.blockstun, path, 0, 600));
  shot.hit = readHitLevel(r, p, path);
  shot.knockback = r.units(p, "knockback", shot.knockback, path, 0, 100);
  shot.knockdown = r.boolean(p, "knockdown", false, path);
  shot.gauge = r.integer(p, "gauge", shot.gauge, path, 0, kMaxGauge);
}

// Hitstop on hit grows with the blow's damage unless the move sets it; on
// block it is about half.
void readHitstop(DataReader& r, const json& m, const std::string& path, Move& move) {
  // For a move with a projectile, the projectile's damage replaces the move's own, so
  // readProjectile must have run before this.
  const std::int32_t damage = move.projectile ? move.projectile->damage : move.damage;
  // Integer division gives one more step per 25 damage, within 4 to 10. Damage 20 gives 3 and is
  // raised to 4, damage 100 gives 7, and from 175 on it stays at 10.
  const int fromDamage = std::clamp(3 + damage / 25, 4, 10);
  move.hitstop = static_cast<std::uint8_t>(r.integer(m, "hitstop", fromDamage, path, 0, 30));
  // The default is half the hitstop rounded up, with a floor of 2: hitstop 7 gives 4 and hitstop
  // 10 gives 5. A hitstop of 0 makes the default 0 too, instead of the floor.
  move.blockHitstop = static_cast<std::uint8_t>(
      r.integer(m, "blockHitstop", move.hitstop == 0 ? 0 : std::max(2, (move.hitstop + 1) / 2), path, 0, move.hitstop));
}

}  // namespace

bool MoveReader::rect(DataReader& r, const json& v, const std::string& path, Rect& out) {
  // The whole shape is checked before a value is taken, because get<double>() throws on a text or
  // a list.
  if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
    r.problem(path, "expected [x, y, width, height]");
    return false;
  }
  auto units = [&](std::size_t i) { return Fixed::fromDecimal(v[i].get<double>()); };
  out = {units(0), units(1), units(2), units(3)};
  // `out` is already filled when a size is refused, so callers must go by the return value and not
  // by the rectangle.
  if (out.w <= 0 || out.h <= 0) {
    r.problem(path, "width and height must be positive");
    return false;
  }
  return true;
}

// Entries that are not objects or name an unknown pose are dropped, which lets solveFrames look up
// each kept name with at() without a throw. `fighter.poses` must therefore be complete before
// moves are read.
std::vector<PoseKey> MoveReader::poseKeys(DataReader& r, const json& list, const std::string& path,
                                          const FighterData& f) {
  std::vector<PoseKey> keys;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = path + "/" + std::to_string(i);
    const json& k = list[i];
    if (!k.is_object()) {
      r.problem(at, "expected {\"step\": N, \"pose\": NAME}");
      continue;
    }
    PoseKey key;
    key.step = static_cast<std::uint16_t>(r.integer(k, "step", 0, at, 0, 10000));
    key.pose = r.text(k, "pose", "guard", at);
    if (!f.poses.count(key.pose)) {
      r.problem(at + "/pose", "unknown pose \"" + key.pose + "\"");
      continue;
    }
    keys.push_back(key);
  }
  // The sort is stable, so keys on the same step keep their order in the file. solveFrames then
  // shows the later one on that step, while the blend leading up to it aims at the earlier one.
  std::stable_sort(keys.begin(), keys.end(), [](const PoseKey& a, const PoseKey& b) { return a.step < b.step; });
  return keys;
}

// Gives exactly `length` entries, so a step number can index the result. The key search expects
// `keys` in ascending step order, and `length` must not be negative because it is turned into an
// unsigned size.
std::vector<BoneEnds> MoveReader::solveFrames(const FighterData& f, const std::vector<PoseKey>& keys, int length,
                                              bool grounded, Fixed hipLift) {
  std::vector<BoneEnds> frames;
  frames.reserve(static_cast<std::size_t>(length));
  // Without key poses each step holds this pose. A fighter that has no pose named "guard" falls
  // back to the neutral one.
  const Pose guard = f.poses.count("guard") ? f.poses.at("guard") : neutralPose();
  for (int s = 0; s < length; ++s) {
    Pose pose = guard;
    if (!keys.empty()) {
      // Finds the last key at or before step s, starting over for each step. If even the first key
      // lies later, k stays 0 and the test below catches it.
      std::size_t k = 0;
      while (k + 1 < keys.size() && keys[k + 1].step <= s) ++k;
      const Pose& a = f.poses.at(keys[k].pose);
      // Before the first key and from the last one on there is nothing to blend with, so the
      // nearest pose is held. With keys at 4 and 10, step 2 holds the first pose and step 10 the
      // second.
      if (keys[k].step > s || k + 1 >= keys.size()) {
        pose = a;
      } else {
        const Pose& b = f.poses.at(keys[k + 1].pose);
        // With keys at 4 and 10, step 7 is 3 parts of 6 on the way. The next key is strictly later
        // than s here, so the span is above 0 even when other keys share a step.
        pose = blendPoses(a, b, s - keys[k].step, keys[k + 1].step - keys[k].step);
      }
    }
    BoneEnds ends = solvePose(pose, f.bones, hipLift);
    // Each step is shifted by its own lowest bone end, which ends up at y = 0. Airborne animations
    // skip this and keep the heights solvePose gave them.
    if (grounded) {
      Fixed lowest = ends.end[0].y;
      for (const Point& p : ends.end) lowest = std::min(lowest, p.y);
      for (Point& p : ends.end) p.y -= lowest;
    }
    frames.push_back(ends);
  }
  return frames;
}

namespace {

// The "input" object: button, motion, direction, throw and stance.
void readInput(DataReader& r, const json& in, const std::string& at, MoveInput& input) {
  // A move without "button" keeps the mask it had and raises no problem; only a name that is
  // present and unknown is reported.
  if (in.contains("button")) {
    bool ok = false;
    input.buttons = buttonsFromName(r.text(in, "button", "", at), ok);
    if (!ok) r.problem(at + "/button", "expected lp, hp, lk, hk, special, p or k");
  }
  const std::string motion = r.text(in, "motion", "", at);
  if (motion == "qcf")
    input.motion = Motion::Qcf;
  else if (motion == "qcb")
    input.motion = Motion::Qcb;
  else if (motion == "dp")
    input.motion = Motion::Dp;
  else if (!motion.empty())
    r.problem(at + "/motion", "expected qcf, qcb or dp");
  // Relative to where the fighter faces, not to the screen: MoveSelector compares this with the
  // held direction after turning it by the facing.
  const std::string direction = r.text(in, "direction", "", at);
  if (direction == "forward")
    input.direction = 1;
  else if (direction == "back")
    input.direction = -1;
  else if (!direction.empty())
    r.problem(at + "/direction", "expected forward or back");
  const std::string throwInput = r.text(in, "throw", "", at);
  if (throwInput == "forward")
    input.throwInput = 1;
  else if (throwInput == "back")
    input.throwInput = -1;
  else if (!throwInput.empty())
    r.problem(at + "/throw", "expected forward or back");
  // The default is the text "stand", so a missing stance passes the last test, which exists only
  // to report other words.
  const std::string stance = r.text(in, "stance", "stand", at);
  if (stance == "crouch")
    input.stance = MoveStance::Crouch;
  else if (stance == "air")
    input.stance = MoveStance::Air;
  else if (stance != "stand")
    r.problem(at + "/stance", "expected stand, crouch or air");
}

// Frame data and what a hit does: timing, damage, stun, cancels, gauge,
// juggle, knock-down, launch, sound and invulnerability.
void readFrameData(DataReader& r, const json& m, const std::string& path, Move& move) {
  // The limits passed along fit 16 bits, which the narrowing casts rely on. Startup is at least 1,
  // so step 0 comes before the active steps; recovery may be 0.
  move.startup = static_cast<std::uint16_t>(r.integer(m, "startup", 1, path, 1, 600));
  move.active = static_cast<std::uint16_t>(r.integer(m, "active", 1, path, 1, 600));
  move.recovery = static_cast<std::uint16_t>(r.integer(m, "recovery", 1, path, 0, 600));
  move.damage = r.integer(m, "damage", 0, path, 0, 100000);
  move.chip = r.integer(m, "chip", 0, path, 0, 100000);
  move.hitstun = static_cast<std::uint16_t>(r.integer(m, "hitstun", 12, path, 0, 600));
  move.blockstun = static_cast<std::uint16_t>(r.integer(m, "blockstun", 8, path, 0, 600));
  move.hit = readHitLevel(r, m, path);
  move.knockback = r.units(m, "knockback", 4, path, 0, 100);
  // Step numbers start at 0, so -1 lies outside the move and marks an end of the window as not
  // given.
  move.cancelFrom = r.integer(m, "cancelFrom", -1, path, -1, 600);
  move.cancelTo = r.integer(m, "cancelTo", -1, path, -1, 600);
  // Ids are kept as text and not looked up here, so an id that names no move raises no problem at
  // this point. An entry that is not text is skipped.
  if (const json* c = r.array(m, "cancel", path)) {
    for (std::size_t i = 0; i < c->size(); ++i) {
      if ((*c)[i].is_string())
        move.cancelIds.push_back((*c)[i].get<std::string>());
      else
        r.problem(path + "/cancel/" + std::to_string(i), "expected a move id");
    }
  }
  move.gauge = r.integer(m, "gauge", 0, path, 0, kMaxGauge);
  move.juggle = r.boolean(m, "juggle", false, path);
  move.knockdown = r.boolean(m, "knockdown", false, path);
  move.launch = r.units(m, "launch", move.launch, path, 0, 60);
  move.sound = r.text(m, "sound", "", path);
  if (const json* inv = r.object(m, "invulnerable", path)) {
    move.invulnerableFrom = r.integer(*inv, "from", -1, path + "/invulnerable", -1, 600);
    move.invulnerableTo = r.integer(*inv, "to", -1, path + "/invulnerable", -1, 600);
  }
}

// The hit boxes, on a bone's end or a rectangle, within the active steps
// (at most 8).
void readHitBoxes(DataReader& r, const json& m, const std::string& path, Move& move) {
  const int firstActive = move.startup;
  // The range includes both ends: startup 5 with active 3 makes steps 5, 6 and 7 active, and 5 + 3
  // - 1 gives the 7.
  const int lastActive = move.startup + move.active - 1;
  if (const json* boxes = r.array(m, "hitBoxes", path)) {
    for (std::size_t i = 0; i < boxes->size(); ++i) {
      const std::string at = path + "/hitBoxes/" + std::to_string(i);
      const json& b = (*boxes)[i];
      if (!b.is_object()) {
        r.problem(at, "expected a hit box object");
        continue;
      }
      HitBox box;
      box.from = static_cast<std::uint16_t>(r.integer(b, "from", firstActive, at, 0, 600));
      box.to = static_cast<std::uint16_t>(r.integer(b, "to", lastActive, at, 0, 600));
      // The problem text is built before the clamping, so it shows the steps as the file has them.
      if (box.from < firstActive || box.to > lastActive || box.from > box.to) {
        r.problem(at, "steps " + std::to_string(box.from) + ".." + std::to_string(box.to) +
                          " must lie within the active steps " + std::to_string(firstActive) + ".." +
                          std::to_string(lastActive));
        // `from` is clamped first because it is the lower bound for `to`, and std::clamp needs its
        // bounds in order. With active steps 5..7, a box of 3..9 becomes 5..7, and one of 6..5
        // becomes 6..6.
        box.from = static_cast<std::uint16_t>(std::clamp<int>(box.from, firstActive, lastActive));
        box.to = static_cast<std::uint16_t>(std::clamp<int>(box.to, box.from, lastActive));
      }
      // A rectangle wins when an entry has both "rect" and "bone". The rectangle reader reports
      // its own problems, so a bad one is simply left out here.
      if (b.contains("rect")) {
        box.onBone = false;
        if (!MoveReader::rect(r, b["rect"], at + "/rect", box.rect)) continue;
      } else {
        const std::string bone = r.text(b, "bone", "foreArmR", at);
        if (!boneFromName(bone, box.bone)) {
          r.problem(at + "/bone", "unknown bone \"" + bone + "\"");
          continue;
        }
        box.radius = r.units(b, "radius", 14, at, 1, 300);
      }
      box.knockdown = r.boolean(b, "knockdown", false, at);
      move.hitBoxes.push_back(box);
    }
  }
  // Counts the boxes that were kept, so entries dropped above take up no place. The first 8 in
  // file order stay.
  if (move.hitBoxes.size() > 8) {
    r.problem(path + "/hitBoxes", "at most 8 hit boxes per move");
    move.hitBoxes.resize(8);
  }
}

// The grab of a throw; a throw input needs one.
void readGrab(DataReader& r, const json& m, const std::string& path, Move& move) {
  if (const json* g = r.object(m, "grab", path)) {
    ThrowData grab;
    const std::string at = path + "/grab";
    grab.range = r.units(*g, "range", grab.range, at, 1, 400);
    grab.techable = r.boolean(*g, "techable", grab.techable, at);
    grab.back = r.boolean(*g, "back", grab.back, at);
    grab.launch = r.units(*g, "launch", grab.launch, at, 0, 40);
    move.grab = grab;
  }
  // Relies on readInput having run. The reverse is accepted: a grab on a move without a throw
  // input raises no problem.
  if (move.input.throwInput != 0 && !move.grab) r.problem(path + "/grab", "a throw input needs a \"grab\"");
}

// Impulses keep the order of the file; they are not sorted by step. The length must be known by
// now, as it limits "step" to the steps of the move.
void readImpulses(DataReader& r, const json& m, const std::string& path, Move& move) {
  const int total = move.totalSteps();
  if (const json* list = r.array(m, "impulses", path)) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string at = path + "/impulses/" + std::to_string(i);
      const json& e = (*list)[i];
      if (!e.is_object()) {
        r.problem(at, "expected {\"step\", \"vx\", \"vy\"}");
        continue;
      }
      MoveImpulse imp;
      imp.step = static_cast<std::uint16_t>(r.integer(e, "step", 0, at, 0, total - 1));
      imp.vx = r.units(e, "vx", 0, at, -60, 60);
      imp.vy = r.units(e, "vy", 0, at, -60, 60);
      move.impulses.push_back(imp);
    }
  }
}

// Particle bursts and bones shown or hidden, by step.
void readEffects(DataReader& r, const json& m, const std::string& path, Move& move) {
  const int total = move.totalSteps();
  if (const json* list = r.array(m, "effects", path)) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string at = path + "/effects/" + std::to_string(i);
      const json& e = (*list)[i];
      if (!e.is_object()) {
        r.problem(at, "expected an effect object");
        continue;
      }
      MoveEffect fx;
      fx.step = static_cast<std::uint16_t>(r.integer(e, "step", 0, at, 0, total - 1));
      // "particle" is tested first, so an entry with both keys becomes a particle burst and its
      // "bone" is ignored. The particle's name is not checked here.
      if (e.contains("particle")) {
        fx.kind = MoveEffect::Kind::Particle;
        fx.name = r.text(e, "particle", "", at);
      } else if (e.contains("bone")) {
        fx.kind = MoveEffect::Kind::Visibility;
        const std::string bone = r.text(e, "bone", "", at);
        if (!boneFromName(bone, fx.bone)) {
          r.problem(at + "/bone", "unknown bone \"" + bone + "\"");
          continue;
        }
        // Visible is the default, so hiding a bone takes an explicit "visible": false.
        fx.visible = r.boolean(e, "visible", true, at);
      } else {
        r.problem(at, "an effect names a \"particle\" or a \"bone\"");
        continue;
      }
      move.effects.push_back(fx);
    }
  }
}

}  // namespace

// A returned move may still have had problems reported, so a caller that wants only faultless data
// must ask the DataReader and not just test the result.
std::optional<Move> MoveReader::read(DataReader& r, const json& m, const std::string& path, const FighterData& f) {
  if (!m.is_object()) {
    r.problem(path, "expected a move object");
    return std::nullopt;
  }
  Move move;
  move.id = r.text(m, "id", "", path);
  if (move.id.empty()) {
    r.problem(path + "/id", "every move needs an id");
    return std::nullopt;
  }
  move.name = r.text(m, "name", move.id, path);
  if (const json* in = r.object(m, "input", path)) readInput(r, *in, path + "/input", move.input);
  // Both flags stand at the top level of the move in the JSON, beside "input", although they are
  // stored within the move's input.
  move.input.super = r.boolean(m, "super", false, path);
  move.input.special = r.boolean(m, "special", false, path);
  // Must come before the hit boxes, projectile, hitstop, impulses and effects, which use the
  // timing or the damage set here.
  readFrameData(r, m, path, move);
  readHitBoxes(r, m, path, move);
  if (const json* keys = r.array(m, "poses", path)) move.poses = poseKeys(r, *keys, path + "/poses", f);
  readGrab(r, m, path, move);
  if (const json* p = r.object(m, "projectile", path)) {
    ProjectileSpec shot;
    readProjectile(r, *p, path + "/projectile", move, shot);
    move.projectile = shot;
  }
  readHitstop(r, m, path, move);
  readImpulses(r, m, path, move);
  readEffects(r, m, path, move);
  // One entry per step of the move. Stand and crouch moves are set on the floor, air moves are
  // not, and the hip gets no extra lift.
  move.frames = solveFrames(f, move.poses, move.totalSteps(), move.input.stance != MoveStance::Air, 0);
  return move;
}

}  // namespace fight
