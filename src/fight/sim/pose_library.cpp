/*
 * Builds a table of named bone poses and picks, for each basic move, a short list of timed keys
 * that refer to those poses by name. Each pose starts as the neutral pose and overrides some
 * bones, so a change to the neutral pose reaches every bone a pose leaves out. The table is built
 * once, on first use, and then shared read-only. Animations hold names rather than poses, so the
 * names used in the move switch must stay in step with the names in the table.
 */
#include "fight/sim/pose_library.h"

#include <initializer_list>
#include <utility>

namespace fight {

namespace {

using Angles = std::initializer_list<std::pair<Bone, std::int32_t>>;

// The angles replace the neutral values, they are not added to them. A bone that is not listed
// keeps its neutral angle, and if a bone is listed twice the later entry wins.
Pose make(Angles angles) {
  Pose p = neutralPose();
  for (const auto& [bone, angle] : angles) p[bone] = angle;
  return p;
}

using PoseMap = std::map<std::string, Pose>;
using B = Bone;

// Standing: guard, punches and kicks.
void addStandingPoses(PoseMap& lib) {
  // The middle key of the idle loop. Just the torso, head and left arm are set, so the legs and
  // the right arm stay still while idling.
  lib["breathe"] = make({{B::Torso, 12}, {B::Head, -8}, {B::UpperArmL, 134}, {B::ForeArmL, -104}});
  lib["jab_out"] = make({{B::Torso, 12}, {B::UpperArmL, 80}, {B::ForeArmL, 0}});
  // Unlike the jab, which leaves the right arm neutral, this extends the right arm and also sets
  // the left arm and left thigh.
  lib["punch_out"] = make({{B::Torso, 20},
                           {B::UpperArmR, 70},
                           {B::ForeArmR, 0},
                           {B::UpperArmL, 150},
                           {B::ForeArmL, -120},
                           {B::ThighL, 145}});
  lib["punch_wind"] = make({{B::Torso, -4}, {B::UpperArmR, 200}, {B::ForeArmR, -150}});
  lib["kick_low"] = make({{B::Torso, -6}, {B::ThighL, 112}, {B::ShinL, -12}});
  lib["kick_mid"] = make({{B::Torso, -12}, {B::ThighL, 92}, {B::ShinL, -4}});
  lib["kick_chamber"] = make({{B::Torso, -6}, {B::ThighL, 100}, {B::ShinL, 100}});
  // Here the right leg has the raised angles and the left one carries the stance, the reverse of
  // the three kicks above, so blending from "kick_chamber" to this pose swaps the legs.
  lib["kick_high"] =
      make({{B::Torso, -22}, {B::Head, 10}, {B::ThighR, 62}, {B::ShinR, 8}, {B::ThighL, 175}, {B::ShinL, 5}});
}

// Crouching: the low stance, its attacks and the sweep.
void addCrouchingPoses(PoseMap& lib) {
  // The four leg angles 80, 110, 120, 80 are repeated in "crouch_punch" and "crouch_block". Change
  // them in all three together, or the legs will shift when a crouching fighter punches or blocks.
  lib["crouch"] =
      make({{B::Torso, 25}, {B::Head, -15}, {B::ThighL, 80}, {B::ShinL, 110}, {B::ThighR, 120}, {B::ShinR, 80}});
  lib["crouch_punch"] = make({{B::Torso, 28},
                              {B::Head, -15},
                              {B::ThighL, 80},
                              {B::ShinL, 110},
                              {B::ThighR, 120},
                              {B::ShinR, 80},
                              {B::UpperArmL, 66},
                              {B::ForeArmL, 0}});
  lib["crouch_uppercut"] = make({{B::Torso, 10},
                                 {B::ThighL, 90},
                                 {B::ShinL, 100},
                                 {B::ThighR, 130},
                                 {B::ShinR, 70},
                                 {B::UpperArmR, 38},
                                 {B::ForeArmR, -12}});
  // The right leg keeps the crouch angles 120 and 80 and just the left leg goes out. "crouch_kick"
  // does the same.
  lib["sweep"] =
      make({{B::Torso, 30}, {B::Head, -20}, {B::ThighL, 95}, {B::ShinL, -8}, {B::ThighR, 120}, {B::ShinR, 80}});
  lib["crouch_kick"] = make({{B::Torso, 25}, {B::ThighL, 100}, {B::ShinL, -10}, {B::ThighR, 120}, {B::ShinR, 80}});
}

// In the air.
void addAirPoses(PoseMap& lib) {
  // Torso and arms are not listed, so they stay in guard during a jump.
  lib["jump_tuck"] = make({{B::ThighL, 100}, {B::ShinL, 120}, {B::ThighR, 130}, {B::ShinR, 100}});
  lib["jump_kick"] = make({{B::Torso, -10}, {B::ThighL, 125}, {B::ShinL, -15}, {B::ThighR, 150}, {B::ShinR, 90}});
  lib["jump_punch"] = make({{B::Torso, 20},
                            {B::UpperArmL, 115},
                            {B::ForeArmL, 0},
                            {B::ThighL, 110},
                            {B::ShinL, 110},
                            {B::ThighR, 140},
                            {B::ShinR, 90}});
}

// Reactions: hit, block, knock-down and getting up.
void addReactionPoses(PoseMap& lib) {
  lib["hit_high"] = make({{B::Torso, -25},
                          {B::Head, -20},
                          {B::UpperArmL, 200},
                          {B::ForeArmL, -30},
                          {B::UpperArmR, 215},
                          {B::ForeArmR, -20}});
  lib["hit_low"] = make({{B::Torso, 35},
                         {B::Head, 15},
                         {B::ThighL, 95},
                         {B::ShinL, 100},
                         {B::ThighR, 125},
                         {B::ShinR, 75},
                         {B::UpperArmL, 170}});
  // No leg is listed, so a standing block keeps the guard stance.
  lib["block"] =
      make({{B::Torso, -4}, {B::UpperArmL, 90}, {B::ForeArmL, -95}, {B::UpperArmR, 110}, {B::ForeArmR, -110}});
  // Poses build on neutral, not on "crouch", so the crouching legs have to be written out again.
  // The head is left out and therefore returns to its neutral angle.
  lib["crouch_block"] = make({{B::Torso, 20},
                              {B::ThighL, 80},
                              {B::ShinL, 110},
                              {B::ThighR, 120},
                              {B::ShinR, 80},
                              {B::UpperArmL, 75},
                              {B::ForeArmL, -90},
                              {B::UpperArmR, 95},
                              {B::ForeArmR, -100}});
  // This pose and "down" are the ones that set the hip. The others leave it neutral and turn the
  // body from the torso up.
  lib["air_hit"] = make({{B::Hip, -35},
                         {B::Torso, -15},
                         {B::Head, -20},
                         {B::UpperArmL, 230},
                         {B::ForeArmL, -20},
                         {B::UpperArmR, 250},
                         {B::ThighL, 165},
                         {B::ShinL, 20},
                         {B::ThighR, 200},
                         {B::ShinR, 10}});
  // Nearly straight limbs along a hip turned by -90. It serves as the knock-down, the knock-out
  // and the first key of getting up, so an edit here shows in all three.
  lib["down"] = make({{B::Hip, -90},
                      {B::Torso, 0},
                      {B::Head, 5},
                      {B::UpperArmL, 170},
                      {B::ForeArmL, 10},
                      {B::UpperArmR, 190},
                      {B::ForeArmR, -10},
                      {B::ThighL, 178},
                      {B::ShinL, 0},
                      {B::ThighR, 184},
                      {B::ShinR, 0}});
  lib["rise"] = make({{B::Torso, 45},
                      {B::Head, -20},
                      {B::ThighL, 70},
                      {B::ShinL, 120},
                      {B::ThighR, 110},
                      {B::ShinR, 90},
                      {B::UpperArmL, 160},
                      {B::UpperArmR, 170}});
}

// Before and after a round.
void addCeremonyPoses(PoseMap& lib) {
  lib["victory"] = make({{B::Torso, -4},
                         {B::UpperArmL, -8},
                         {B::ForeArmL, -10},
                         {B::UpperArmR, 160},
                         {B::ForeArmR, -120},
                         {B::ThighL, 168},
                         {B::ShinL, 10},
                         {B::ThighR, 192},
                         {B::ShinR, -10}});
  // Differs from "victory" in the torso and left arm alone (-4, -8, -10 become -2, -2, 4). The
  // outro alternates the two, so keeping the other angles equal keeps the legs and right arm
  // still.
  lib["victory_b"] = make({{B::Torso, -2},
                           {B::UpperArmL, -2},
                           {B::ForeArmL, 4},
                           {B::UpperArmR, 160},
                           {B::ForeArmR, -120},
                           {B::ThighL, 168},
                           {B::ShinL, 10},
                           {B::ThighR, 192},
                           {B::ShinR, -10}});
  lib["bow"] = make({{B::Torso, 40},
                     {B::Head, 20},
                     {B::UpperArmL, 175},
                     {B::ForeArmL, 0},
                     {B::UpperArmR, 180},
                     {B::ForeArmR, 0},
                     {B::ThighL, 172},
                     {B::ShinL, 8},
                     {B::ThighR, 188},
                     {B::ShinR, -8}});
}

// Special moves, command normals and walking.
void addSpecialPoses(PoseMap& lib) {
  lib["push_out"] = make(
      {{B::Torso, 14}, {B::UpperArmL, 86}, {B::ForeArmL, -4}, {B::UpperArmR, 92}, {B::ForeArmR, -4}, {B::ThighL, 140}});
  lib["push_wind"] =
      make({{B::Torso, -10}, {B::UpperArmL, 190}, {B::ForeArmL, -120}, {B::UpperArmR, 200}, {B::ForeArmR, -130}});
  lib["uppercut"] = make({{B::Torso, 4},
                          {B::UpperArmR, 44},
                          {B::ForeArmR, -8},
                          {B::ThighL, 140},
                          {B::ShinL, 40},
                          {B::ThighR, 200},
                          {B::ShinR, -5}});
  lib["spin_kick"] = make({{B::Torso, -15},
                           {B::ThighL, 90},
                           {B::ShinL, 0},
                           {B::ThighR, 200},
                           {B::ShinR, -30},
                           {B::UpperArmL, 200},
                           {B::UpperArmR, 210}});
  lib["dash_elbow"] = make({{B::Torso, 30},
                            {B::UpperArmL, 60},
                            {B::ForeArmL, -140},
                            {B::ThighL, 130},
                            {B::ShinL, 20},
                            {B::ThighR, 225},
                            {B::ShinR, -10}});
  lib["overhead"] = make({{B::Torso, 22}, {B::UpperArmR, 60}, {B::ForeArmR, 40}, {B::UpperArmL, 160}});
  lib["overhead_wind"] = make({{B::Torso, -12}, {B::UpperArmR, -20}, {B::ForeArmR, -30}});
  // The two walking keys set just the legs, so the upper body stays in guard. Between them the
  // left thigh goes from 140 to 190 and the right from 215 to 165, which makes the legs trade
  // places.
  lib["walk_a"] = make({{B::ThighL, 140}, {B::ShinL, 35}, {B::ThighR, 215}, {B::ShinR, -10}});
  lib["walk_b"] = make({{B::ThighL, 190}, {B::ShinL, 12}, {B::ThighR, 165}, {B::ShinR, 28}});
}

// The groups share no name, so the order of the calls does not matter. If a name were used twice,
// the later group would silently replace the earlier pose.
PoseMap buildLibrary() {
  PoseMap lib;
  lib["guard"] = neutralPose();
  addStandingPoses(lib);
  addCrouchingPoses(lib);
  addAirPoses(lib);
  addReactionPoses(lib);
  addCeremonyPoses(lib);
  addSpecialPoses(lib);
  return lib;
}

// Keys are stored in the order given, so list them by rising step. Names are not checked here.
// Steps and length are stored in 16 bits and must fit. A length below 1 becomes 1, so even a
// wake-up or intro of 0 steps has one step to show.
BasicAnimation anim(std::initializer_list<std::pair<int, const char*>> keys, int length, bool loop) {
  BasicAnimation a;
  for (const auto& [step, pose] : keys) a.poses.push_back({static_cast<std::uint16_t>(step), pose});
  a.length = static_cast<std::uint16_t>(length < 1 ? 1 : length);
  a.loop = loop;
  return a;
}

}  // namespace

const std::map<std::string, Pose>& PoseLibrary::builtin() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The language makes this first initialization thread-safe.
  static const std::map<std::string, Pose> library = buildLibrary();
  return library;
}

// Two key layouts occur. When the last key sits at the length itself, it is only a blend target,
// because the steps run from 0 to length - 1. When it sits at length - 1, its pose is fully
// reached.
BasicAnimation PoseLibrary::basicDefault(BasicMove move, const FighterData& fighter) {
  switch (move) {
    case BasicMove::Idle:
      // Step 40 lies just past the last step, 39, and has the same pose as step 0, so the loop
      // closes without showing guard twice in a row.
      return anim({{0, "guard"}, {20, "breathe"}, {40, "guard"}}, 40, true);
    // Both directions share one animation with identical keys, so walking back is not played in
    // reverse.
    case BasicMove::WalkForward:
    case BasicMove::WalkBack:
      return anim({{0, "walk_a"}, {12, "walk_b"}, {24, "walk_a"}}, 24, true);
    case BasicMove::Crouch:
      return anim({{0, "crouch"}}, 1, true);
    case BasicMove::JumpStart:
      // The length of 3 includes step 2, so the full crouch is shown before the animation ends.
      // Landing likewise reaches guard on its last step.
      return anim({{0, "guard"}, {2, "crouch"}}, 3, false);
    case BasicMove::JumpUp:
      return anim({{0, "jump_tuck"}}, 1, true);
    case BasicMove::Landing:
      return anim({{0, "crouch"}, {1, "guard"}}, 2, false);
    case BasicMove::BlockStand:
      return anim({{0, "block"}}, 1, true);
    case BasicMove::BlockCrouch:
      return anim({{0, "crouch_block"}}, 1, true);
    case BasicMove::HitStand:
      // Guard is the target at step 12 while the last step is 11, so the recovery is still one
      // step short of guard when the animation ends.
      return anim({{0, "hit_high"}, {12, "guard"}}, 12, false);
    case BasicMove::HitCrouch:
      return anim({{0, "hit_low"}, {12, "crouch"}}, 12, false);
    case BasicMove::AirHit:
      return anim({{0, "air_hit"}}, 1, true);
    case BasicMove::KnockDown:
      return anim({{0, "down"}}, 1, true);
    case BasicMove::WakeUp: {
      // The timing follows the fighter's data. With 25 steps the keys fall on 0, 12 and 25, as the
      // half is rounded down.
      const int n = fighter.wakeUpSteps;
      return anim({{0, "down"}, {n / 2, "rise"}, {n, "guard"}}, n, false);
    }
    case BasicMove::KnockedOut:
      return anim({{0, "down"}}, 1, true);
    case BasicMove::Intro: {
      const int n = fighter.introSteps;
      // The same pose on the first two keys holds the bow for the first half, and the second half
      // blends to guard. With 60 steps it holds up to step 30.
      return anim({{0, "bow"}, {n / 2, "bow"}, {n, "guard"}}, n, false);
    }
    case BasicMove::Outro:
      return anim({{0, "victory"}, {15, "victory_b"}, {30, "victory"}}, 30, true);
  }
  // For a value that is no enumerator: a still guard, so the caller still gets a playable
  // animation.
  return anim({{0, "guard"}}, 1, true);
}

}  // namespace fight
