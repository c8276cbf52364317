/*
 * Builds a fighter from its JSON document and answers, for a given FighterState, which bones and
 * boxes apply. Text and file loading both end in fromJson, which fills one FighterData section by
 * section. The order matters: later readers are handed the partly filled fighter, so the body
 * comes before the poses and both before the moves. Most wrong values are added to the problem
 * list and reading goes on with a default or without the entry. The lookups at the end only read
 * the finished data, and they return references or indices into it.
 */
#include "fight/sim/fighter_data.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "fight/sim/data_reader.h"
#include "fight/sim/move_reader.h"
#include "fight/sim/pose_library.h"

namespace fight {

using nlohmann::json;

namespace {

// The bounding rectangle of a list of rectangles (a stance's hurt boxes).
void readHurt(DataReader& r, const json& boxes, const char* stance, Rect& out) {
  // A stance the document leaves out keeps the default box that readBody has already put in `out`.
  auto it = boxes.find(stance);
  if (it == boxes.end()) return;
  const std::string path = std::string("/hurtBoxes/") + stance;
  if (!it->is_array() || it->empty()) {
    r.problem(path, "expected a list of [x, y, width, height]");
    return;
  }
  // A single box may be written without the outer list: [-22, 0, 44, 150] is wrapped to [[-22, 0,
  // 44, 150]], so the loop below handles both forms.
  const json& list = (*it)[0].is_array() ? *it : json::array({*it});
  bool first = true;
  Rect box;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Rect one;
    if (!MoveReader::rect(r, list[i], path + "/" + std::to_string(i), one)) continue;
    if (first) {
      box = one;
      first = false;
    } else {
      // Grows the box to hold both: [-22, 0, 44, 100] and [-10, 90, 30, 60] span x -22..22 and y
      // 0..150, giving [-22, 0, 44, 150].
      const Fixed x0 = std::min(box.x, one.x), y0 = std::min(box.y, one.y);
      const Fixed x1 = std::max(box.x + box.w, one.x + one.w);
      const Fixed y1 = std::max(box.y + box.h, one.y + one.h);
      box = {x0, y0, x1 - x0, y1 - y0};
    }
  }
  // With no readable entry in the list, the default stays rather than an empty box.
  if (!first) out = box;
}

// Returns false only when the value is not an object. A bad bone is reported and skipped, and the
// rest of the pose still counts.
bool readPose(DataReader& r, const json& v, const std::string& path, Pose& out) {
  if (!v.is_object()) {
    r.problem(path, "expected bone angles");
    return false;
  }
  // Bones the document does not name stay neutral. This also holds for a pose that replaces a
  // built-in one: it starts from neutral, not from the built-in angles.
  out = neutralPose();
  for (auto it = v.begin(); it != v.end(); ++it) {
    Bone bone;
    if (!boneFromName(it.key(), bone)) {
      r.problem(path + "/" + it.key(), "unknown bone");
      continue;
    }
    // An angle written as 45.0 is a floating-point number to the JSON library and is refused too.
    if (!it->is_number_integer()) {
      r.problem(path + "/" + it.key(), "expected an angle in whole degrees");
      continue;
    }
    out[bone] = it->get<std::int32_t>();
  }
  return true;
}

// Push boxes from data, else from the hurt boxes, a little wider. Every
// stance's push box is as wide as its hurt box and as tall (in the air less
// the legs, kAirPushLift), so that the push boxes keep bodies apart in the
// air and on the floor: a jump lands beside the opponent or, from high
// enough, over him.
void readPushBoxes(DataReader& r, const json& doc, FighterData& f) {
  // Widens on both sides, so the box grows by twice `by`: the default standing hurt box {-22, 0,
  // 44, 150} becomes {-26, 0, 52, 150}.
  auto widen = [](Rect box, Fixed by) { return Rect{box.x - by, box.y, box.w + 2 * by, box.h}; };
  f.pushStand = widen(f.hurtStand, 4);
  f.pushCrouch = widen(f.hurtCrouch, 4);
  f.pushAir = widen(f.hurtAir, 4);
  // The lower edge rises and the height shrinks by the same amount, so the top edge stays where it
  // was, unless the minimum height of 4 applies.
  f.pushAir.y += FighterData::kAirPushLift;
  f.pushAir.h = std::max(Fixed(4), f.pushAir.h - FighterData::kAirPushLift);
  // `push` points into f and `hurt` refers to it, so a box read from the document lands in the
  // fighter directly and the check below sees the final values.
  const struct {
    const char* stance;
    Rect* push;
    const Rect& hurt;
  } boxes[] = {
      {"stand", &f.pushStand, f.hurtStand}, {"crouch", &f.pushCrouch, f.hurtCrouch}, {"air", &f.pushAir, f.hurtAir}};
  if (const json* p = r.object(doc, "pushBoxes", "")) {
    for (const auto& b : boxes) {
      if (p->contains(b.stance)) MoveReader::rect(r, (*p)[b.stance], std::string("/pushBoxes/") + b.stance, *b.push);
    }
  }
  // Derived boxes pass this check by construction; it is there for boxes from the document. For a
  // standing hurt box from x -22 to 22, a push box starting at -20 is reported. The box is kept
  // all the same, so the report is the only sign of it.
  for (const auto& b : boxes) {
    const Rect& push = *b.push;
    const Fixed lift = b.push == &f.pushAir ? FighterData::kAirPushLift : Fixed(0);
    if (push.x > b.hurt.x || push.x + push.w < b.hurt.x + b.hurt.w || push.y > b.hurt.y + lift ||
        push.y + push.h < b.hurt.y + b.hurt.h) {
      r.problem(std::string("/pushBoxes/") + b.stance,
                "a push box must cover the hurt box of its stance (in the air all but its lowest " +
                    std::to_string(FighterData::kAirPushLift.whole()) + " units)");
    }
  }
}

// The AI instruction sets: one per behaviour 1..5, each naming a rule set
// by id; a missing behaviour is a data problem, not something to fall back from.
void readAiSets(DataReader& r, const json& doc, FighterData& f) {
  // Indexed by the behaviour number itself, so slot 0 stays unused.
  bool seen[kAiBehaviourCount + 1] = {};
  if (const json* list = r.array(doc, "ai", "")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string at = "/ai/" + std::to_string(i);
      if (!(*list)[i].is_object()) {
        r.problem(at, "expected {\"behaviour\", \"rules\"}");
        continue;
      }
      AiInstructionSet set;
      // The fallback 0 lies outside the permitted range, so an absent or wrong behaviour is
      // recognised below and the entry dropped; the final loop then reports the behaviour that has
      // no set.
      set.behaviour = r.integer((*list)[i], "behaviour", 0, at, 1, kAiBehaviourCount);
      set.rules = r.integer((*list)[i], "rules", 0, at, 0, 1000000);
      if (set.rules <= 0) {
        r.problem(at + "/rules", "names no rule set id");
        continue;
      }
      if (set.behaviour < 1 || set.behaviour > kAiBehaviourCount) continue;
      // The first set for a behaviour wins. Accepted sets keep the document's order, so f.ai is
      // not necessarily sorted by behaviour.
      if (seen[set.behaviour]) {
        r.problem(at + "/behaviour", "a second instruction set for behaviour " + std::to_string(set.behaviour));
        continue;
      }
      seen[set.behaviour] = true;
      f.ai.push_back(set);
    }
  }
  for (int b = 1; b <= kAiBehaviourCount; ++b) {
    if (!seen[b])
      r.problem("/ai", "no rule set for behaviour " + std::to_string(b) + " (every behaviour 1..5 needs one)");
  }
}

// Speeds, jump, gravity, weight, the step counts of intro, knock-down and
// wake-up, the bone lengths, and the hurt and push boxes.
void readBody(DataReader& r, const json& doc, FighterData& f) {
  // Each value's fallback is what f already holds, so the defaults of FighterData apply to
  // everything the document omits.
  f.lifePoints = r.integer(doc, "lifePoints", f.lifePoints, "", 1, 1000000);
  f.walkSpeed = r.units(doc, "walkSpeed", f.walkSpeed, "", 0, 50);
  f.backSpeed = r.units(doc, "backSpeed", f.backSpeed, "", 0, 50);
  f.jumpVelocity = r.units(doc, "jumpVelocity", f.jumpVelocity, "", 1, 80);
  f.jumpSpeed = r.units(doc, "jumpSpeed", f.jumpSpeed, "", 0, 50);
  // The lower limit keeps gravity above zero even after rounding to 1/256: 0.05 becomes 13/256.
  f.gravity = r.units(doc, "gravity", f.gravity, "", 0.05, 10);
  f.weight = r.units(doc, "weight", f.weight, "", 0.25, 4);
  // The limit of 600 makes the narrowing to 16 bits lossless, here and for the two step counts
  // below.
  f.introSteps = static_cast<std::uint16_t>(r.integer(doc, "introSteps", f.introSteps, "", 1, 600));
  f.knockDownSteps = static_cast<std::uint16_t>(r.integer(doc, "knockDownSteps", f.knockDownSteps, "", 1, 600));
  f.wakeUpSteps = static_cast<std::uint16_t>(r.integer(doc, "wakeUpSteps", f.wakeUpSteps, "", 1, 600));
  f.bones.hipHeight = r.units(doc, "hipHeight", f.bones.hipHeight, "", 10, 400);
  if (const json* b = r.object(doc, "bones", "")) {
    f.bones.torso = r.units(*b, "torso", f.bones.torso, "/bones", 1, 300);
    f.bones.head = r.units(*b, "head", f.bones.head, "/bones", 1, 300);
    f.bones.upperArm = r.units(*b, "upperArm", f.bones.upperArm, "/bones", 1, 300);
    f.bones.foreArm = r.units(*b, "foreArm", f.bones.foreArm, "/bones", 1, 300);
    f.bones.thigh = r.units(*b, "thigh", f.bones.thigh, "/bones", 1, 300);
    f.bones.shin = r.units(*b, "shin", f.bones.shin, "/bones", 1, 300);
  }
  // These defaults must be set before the document's boxes are read, since readHurt leaves its
  // target untouched when it finds nothing usable.
  f.hurtStand = {-22, 0, 44, 150};
  f.hurtCrouch = {-24, 0, 48, 95};
  f.hurtAir = {-20, 20, 40, 120};
  if (const json* h = r.object(doc, "hurtBoxes", "")) {
    readHurt(r, *h, "stand", f.hurtStand);
    readHurt(r, *h, "crouch", f.hurtCrouch);
    readHurt(r, *h, "air", f.hurtAir);
  }
  // Must come after the hurt boxes are final, because the push boxes are derived from them and
  // checked against them.
  readPushBoxes(r, doc, f);
}

// The palette and the costumes (colour overrides).
void readLook(DataReader& r, const json& doc, FighterData& f) {
  if (const json* p = r.object(doc, "palette", "")) r.colors(*p, "/palette", f.palette);
  if (const json* list = r.array(doc, "costumes", "")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string at = "/costumes/" + std::to_string(i);
      if (!(*list)[i].is_object()) {
        r.problem(at, "expected colour overrides");
        continue;
      }
      Costume c;
      // An unnamed costume is numbered by its place in the list plus 2, so the first gets the
      // fighter's name followed by 2. Skipped entries use up their number as well.
      c.name = r.text((*list)[i], "name", f.name + " " + std::to_string(i + 2), at);
      // The costume's name sits in the same object as its colours; without the skip key it would
      // be reported as a bad colour.
      r.colors((*list)[i], at, c.colors, "name");
      f.costumes.push_back(std::move(c));
    }
  }
}

// The built-in poses with the document's own over them, and every basic
// animation (the built-in one unless the document gives it), solved.
void readPosesAndBasics(DataReader& r, const json& doc, FighterData& f) {
  f.poses = PoseLibrary::builtin();
  if (const json* p = r.object(doc, "poses", "")) {
    for (auto it = p->begin(); it != p->end(); ++it) {
      Pose pose;
      // An unreadable pose leaves a built-in one of the same name in place.
      if (readPose(r, *it, "/poses/" + it.key(), pose)) f.poses[it.key()] = pose;
    }
  }
  const json* basics = r.object(doc, "basics", "");
  // Runs over every basic move, named in the document or not, because bonesFor indexes f.basics by
  // the enum value and expects frames there.
  for (int i = 0; i < kBasicMoveCount; ++i) {
    const auto basic = static_cast<BasicMove>(i);
    BasicAnimation a = PoseLibrary::basicDefault(basic, f);
    if (basics && basics->contains(std::string(basicMoveName(basic)))) {
      const std::string at = "/basics/" + std::string(basicMoveName(basic));
      const json& b = (*basics)[std::string(basicMoveName(basic))];
      if (b.is_object()) {
        a.length = static_cast<std::uint16_t>(r.integer(b, "length", a.length, at, 1, 600));
        a.loop = r.boolean(b, "loop", a.loop, at);
        if (const json* keys = r.array(b, "poses", at)) a.poses = MoveReader::poseKeys(r, *keys, at + "/poses", f);
      } else {
        r.problem(at, "expected {\"poses\", \"length\", \"loop\"}");
      }
    }
    // These are the two basics that basicMoveFor picks for fighters in the air, including one
    // knocked out above the floor.
    const bool grounded = basic != BasicMove::JumpUp && basic != BasicMove::AirHit;
    a.frames = MoveReader::solveFrames(f, a.poses, a.length, grounded, a.hipLift);
    f.basics[i] = std::move(a);
  }
}

// The moves (ids unique), then their cancels resolved to indices and the
// specials and the super noted; false when the fighter has no usable move.
bool readMoves(DataReader& r, const json& doc, FighterData& f) {
  const json* moves = r.array(doc, "moves", "");
  if (!moves || moves->empty()) {
    r.problem("/moves", "a fighter needs at least one move");
    return false;
  }
  for (std::size_t i = 0; i < moves->size(); ++i) {
    auto move = MoveReader::read(r, (*moves)[i], "/moves/" + std::to_string(i), f);
    if (!move) continue;
    // The first move with an id wins. Rejected moves leave no hole, so an index into f.moves can
    // be lower than the move's place in the document: after one rejected entry, the third becomes
    // index 1.
    if (f.moveIndex(move->id) >= 0) {
      r.problem("/moves/" + std::to_string(i) + "/id", "duplicate move id \"" + move->id + "\"");
      continue;
    }
    f.moves.push_back(std::move(*move));
  }
  if (f.moves.empty()) return false;
  // A second pass, because a move may cancel into one listed after it, and indices are settled
  // only once all moves are in.
  for (std::size_t i = 0; i < f.moves.size(); ++i) {
    Move& m = f.moves[i];
    for (const std::string& id : m.cancelIds) {
      const int target = f.moveIndex(id);
      // An unknown target is reported and left out; the move itself stays usable.
      if (target < 0)
        r.problem("/moves/" + m.id + "/cancel", "unknown move \"" + id + "\"");
      else
        m.cancels.push_back(static_cast<std::int16_t>(target));
    }
    if (m.input.special) f.specials.push_back(static_cast<std::int16_t>(i));
    // Only the first super in the list is noted as the fighter's super; a further one remains an
    // ordinary entry in f.moves.
    if (m.input.super && f.superMove < 0) f.superMove = static_cast<std::int16_t>(i);
  }
  return true;
}

}  // namespace

// Gives no fighter only when the identity is unusable or no move could be read. In other cases a
// fighter comes back even if problems were added, so a caller that wants faultless data must also
// look at `problems`.
std::optional<FighterData> FighterData::fromJson(const json& doc, std::string_view source,
                                                 std::vector<std::string>& problems) {
  DataReader r(source, problems);
  FighterData f;
  if (!r.identity(doc, "fighter", 10000, f.id, f.name)) return std::nullopt;
  f.archetype = r.text(doc, "archetype", "", "");
  // The default names follow the id: fighter 7 gets "portrait_small_7" and "portrait_big_7".
  f.portraitSmall = r.text(doc, "portraitSmall", "portrait_small_" + std::to_string(f.id), "");
  f.portraitBig = r.text(doc, "portraitBig", "portrait_big_" + std::to_string(f.id), "");
  f.deathSound = r.text(doc, "deathSound", f.deathSound, "");
  readBody(r, doc, f);
  readLook(r, doc, f);
  readPosesAndBasics(r, doc, f);
  if (!readMoves(r, doc, f)) return std::nullopt;
  readAiSets(r, doc, f);
  return f;
}

std::optional<FighterData> FighterData::fromText(std::string_view text, std::string_view source,
                                                 std::vector<std::string>& problems) {
  const std::optional<json> doc = parseJsonDocument(text, source, problems);
  if (!doc) return std::nullopt;
  return fromJson(*doc, source, problems);
}

// The file's path serves as the source name that starts each problem line.
std::optional<FighterData> FighterData::load(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const std::optional<json> doc = readJsonDocument(file, problems);
  if (!doc) return std::nullopt;
  return fromJson(*doc, file.string(), problems);
}

// A linear search that gives -1 for an unknown id. readMoves relies on that, both to find
// duplicates and to resolve cancels.
int FighterData::moveIndex(std::string_view moveId) const {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (moves[i].id == moveId) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into `moves` and holds only while that vector is unchanged.
const Move* FighterData::findMove(std::string_view moveId) const {
  const int i = moveIndex(moveId);
  return i < 0 ? nullptr : &moves[static_cast<std::size_t>(i)];
}

bool FighterData::hasProjectile() const {
  return std::any_of(moves.begin(), moves.end(), [](const Move& m) { return m.projectile.has_value(); });
}

// Maps each mode to the animation that draws it. The switch has no default, so a compiler that
// checks enum switches can point out a newly added mode.
BasicMove FighterData::basicMoveFor(const FighterState& s) {
  switch (s.mode) {
    case FighterMode::Intro:
      return BasicMove::Intro;
    case FighterMode::Idle:
      return BasicMove::Idle;
    case FighterMode::WalkForward:
      return BasicMove::WalkForward;
    case FighterMode::WalkBack:
      return BasicMove::WalkBack;
    case FighterMode::Crouch:
      return BasicMove::Crouch;
    case FighterMode::JumpStart:
      return BasicMove::JumpStart;
    case FighterMode::Airborne:
      return BasicMove::JumpUp;
    case FighterMode::Landing:
      return BasicMove::Landing;
    // Attacks normally draw the move's own frames; bonesFor gets here in this mode only when
    // s.move is not a valid index.
    case FighterMode::Attack:
      return BasicMove::Idle;
    case FighterMode::BlockStand:
      return BasicMove::BlockStand;
    case FighterMode::BlockCrouch:
      return BasicMove::BlockCrouch;
    case FighterMode::HitStun:
      return (s.flags & FighterState::kCrouching) ? BasicMove::HitCrouch : BasicMove::HitStand;
    case FighterMode::AirHit:
      return BasicMove::AirHit;
    case FighterMode::KnockDown:
      return BasicMove::KnockDown;
    case FighterMode::WakeUp:
      return BasicMove::WakeUp;
    case FighterMode::KnockedOut:
      // A fighter knocked out in mid-air shows the air hit until he reaches the floor, then the
      // lying animation.
      return s.y > 0 ? BasicMove::AirHit : BasicMove::KnockedOut;
    case FighterMode::Outro:
      return BasicMove::Outro;
    case FighterMode::Thrown:
      return BasicMove::HitStand;
  }
  return BasicMove::Idle;
}

const BoneEnds& FighterData::bonesFor(const FighterState& s) const {
  if (s.mode == FighterMode::Attack && s.move >= 0 && s.move < static_cast<int>(moves.size())) {
    const auto& frames = moves[static_cast<std::size_t>(s.move)].frames;
    // Past the end the last frame is held: with 20 frames, step 25 shows frame 19.
    return frames[std::min<std::size_t>(s.moveStep, frames.size() - 1)];
  }
  const BasicAnimation& a = basics[static_cast<int>(basicMoveFor(s))];
  const std::size_t n = a.frames.size();
  // With 30 frames, step 65 shows frame 5 in a loop and frame 29 otherwise. Both forms need at
  // least one frame.
  const std::size_t i = a.loop ? s.modeSteps % n : std::min<std::size_t>(s.modeSteps, n - 1);
  return a.frames[i];
}

// Recognises the stance by the address of the box, not its numbers, so stances with equal boxes
// are still told apart. This works only as long as hurtBoxFor returns the members themselves,
// never a copy.
const Rect& FighterData::pushBoxFor(const FighterState& s) const {
  const Rect& hurt = hurtBoxFor(s);
  if (&hurt == &hurtAir) return pushAir;
  return &hurt == &hurtCrouch ? pushCrouch : pushStand;
}

// An exact match on the direction wins wherever it stands in the list; the first forward throw is
// only remembered in case none turns up. The result is -1 when there is neither, so a fighter with
// just a back throw has no forward one.
int FighterData::throwMove(int direction) const {
  int forward = -1;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const int d = moves[i].input.throwInput;
    if (d == direction) return static_cast<int>(i);
    if (d > 0 && forward < 0) forward = static_cast<int>(i);
  }
  return forward;  // no back throw: the forward one
}

const Rect& FighterData::hurtBoxFor(const FighterState& s) const {
  switch (s.mode) {
    case FighterMode::Attack: {
      // During an attack the move's declared stance decides the box, not the fighter's height
      // above the floor.
      const MoveStance st = moves[static_cast<std::size_t>(s.move)].input.stance;
      return st == MoveStance::Crouch ? hurtCrouch : (st == MoveStance::Air ? hurtAir : hurtStand);
    }
    case FighterMode::Crouch:
    case FighterMode::BlockCrouch:
    // Pushing off and landing use the low box too, and through pushBoxFor the crouching push box
    // with it.
    case FighterMode::Landing:
    case FighterMode::JumpStart:
    case FighterMode::KnockDown:  // lying: low enough to jump over
      return hurtCrouch;
    case FighterMode::HitStun:
      return (s.flags & FighterState::kCrouching) ? hurtCrouch : hurtStand;
    case FighterMode::Airborne:
    case FighterMode::AirHit:
      return hurtAir;
    // Covers, among others, standing, walking, waking up and being thrown. A knocked-out fighter
    // also keeps the standing box, even while still falling.
    default:
      return hurtStand;
  }
}

}  // namespace fight
