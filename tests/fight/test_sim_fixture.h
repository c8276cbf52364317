// Small fighters and helpers for the simulation tests: a dummy fighter
// whose hit boxes are plain rectangles (so reach is easy to reason about),
// a stage, a FightSim with helpers to place fighters and collect events,
// and the shipped roster, loaded once for the tests that fight with it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fight/sim/fight_sim.h"
#include "fight/sim/fighter_data.h"
#include "fight/records/roster.h"
#include "fight/sim/stage_data.h"
#include "velkan_build_paths.h"

namespace fight_test {

using fight::InputCommand;
using fight::SimEvent;
using fight::SimEventKind;

// Each button is a bit mask, so pressing several at once is their OR, as in cmd(0, 0, LP | HP).
inline constexpr std::uint8_t LP = fight::buttonBit(fight::Button::LightPunch);
inline constexpr std::uint8_t HP = fight::buttonBit(fight::Button::HeavyPunch);
inline constexpr std::uint8_t LK = fight::buttonBit(fight::Button::LightKick);
inline constexpr std::uint8_t HK = fight::buttonBit(fight::Button::HeavyKick);
inline constexpr std::uint8_t SP = fight::buttonBit(fight::Button::Special);

inline InputCommand cmd(int x = 0, int y = 0, std::uint8_t buttons = 0) { return fight::makeCommand(x, y, buttons); }

// The dummy fighter's document; tests tweak it before loading.
inline nlohmann::json dummyFighterJson() {
  using nlohmann::json;
  // Rectangles read as x, y, width, height from the fighter's feet, x pointing forward. This one
  // covers x 20 to 90 and y 90 to 120. Against a standing hurt box 44 wide it reaches an opponent
  // up to about 112 away (90 + 22), and it still overlaps the crouching box, which is 95 high, by
  // 5.
  const json front = json::array({20, 90, 70, 30});
  // Wraps a rectangle without a step range; "multi" below writes its ranges out because its boxes
  // take turns.
  auto box = [](json rect) { return json{{"rect", rect}}; };
  // Steps of a move count from 0. "jab" has startup 3, active 2 and recovery 5: steps 0 to 2 wind
  // up, 3 and 4 can hit, 5 to 9 recover, and its cancel window opens at 3 with the first active
  // step. "multi" is active from 3 to 11, split into three boxes of three steps each (3 to 5, 6 to
  // 8, 9 to 11). Keep box ranges and cancel windows in line with the timings when changing them,
  // since tests count steps against these numbers.
  return json{
      {"id", 1},
      {"name", "Dummy"},
      {"lifePoints", 1000},
      {"walkSpeed", 4},
      {"backSpeed", 3},
      {"jumpVelocity", 16},
      {"jumpSpeed", 4},
      {"gravity", 1},
      {"introSteps", 10},
      {"knockDownSteps", 30},
      {"wakeUpSteps", 10},
      {"hurtBoxes", {{"stand", {{-22, 0, 44, 150}}}, {"crouch", {{-24, 0, 48, 95}}}, {"air", {{-20, 20, 40, 120}}}}},
      {"moves", json::array({
                    {{"id", "jab"},
                     {"input", {{"button", "lp"}}},
                     {"startup", 3},
                     {"active", 2},
                     {"recovery", 5},
                     {"damage", 100},
                     {"chip", 10},
                     {"hitstun", 20},
                     {"blockstun", 12},
                     {"hit", "high"},
                     {"knockback", 0},
                     {"cancelFrom", 3},
                     {"cancelTo", 8},
                     {"cancel", {"fireball", "rush", "super"}},
                     {"gauge", 10},
                     {"hitBoxes", {box(front)}}},
                    {{"id", "low"},
                     {"input", {{"button", "lk"}, {"stance", "crouch"}}},
                     {"startup", 4},
                     {"active", 2},
                     {"recovery", 6},
                     {"damage", 60},
                     {"chip", 6},
                     {"hit", "low"},
                     {"knockback", 0},
                     {"hitBoxes", {box({20, 0, 70, 30})}}},
                    {{"id", "over"},
                     {"input", {{"button", "hk"}}},
                     {"startup", 5},
                     {"active", 2},
                     {"recovery", 8},
                     {"damage", 80},
                     {"chip", 8},
                     {"hit", "overhead"},
                     {"knockback", 0},
                     {"hitBoxes", {box(front)}}},
                    {{"id", "launcher"},
                     {"input", {{"button", "hp"}}},
                     {"startup", 4},
                     {"active", 3},
                     {"recovery", 20},
                     {"damage", 50},
                     {"knockdown", true},
                     {"launch", 12},
                     {"knockback", 0},
                     {"hitBoxes", {box({20, 40, 70, 120})}}},
                    {{"id", "juggler"},
                     {"input", {{"button", "hp"}, {"stance", "crouch"}}},
                     {"startup", 2},
                     {"active", 20},
                     {"recovery", 2},
                     {"damage", 40},
                     {"juggle", true},
                     {"knockback", 0},
                     {"hitBoxes", {box({-100, 0, 300, 400})}}},
                    {{"id", "airkick"},
                     {"input", {{"button", "hk"}, {"stance", "air"}}},
                     {"startup", 2},
                     {"active", 30},
                     {"recovery", 2},
                     {"damage", 70},
                     {"hit", "overhead"},
                     {"knockback", 0},
                     {"hitBoxes", {box({-60, -60, 120, 100})}}},
                    {{"id", "multi"},
                     {"input", {{"button", "lk"}}},
                     {"startup", 3},
                     {"active", 9},
                     {"recovery", 4},
                     {"damage", 30},
                     {"hitstun", 14},
                     {"knockback", 0},
                     {"hitBoxes",
                      {{{"from", 3}, {"to", 5}, {"rect", front}},
                       {{"from", 6}, {"to", 8}, {"rect", front}},
                       {{"from", 9}, {"to", 11}, {"rect", front}}}}},
                    {{"id", "fireball"},
                     {"special", true},
                     {"input", {{"button", "p"}, {"motion", "qcf"}}},
                     {"startup", 5},
                     {"active", 1},
                     {"recovery", 10},
                     {"projectile",
                      {{"speed", 10},
                       {"life", 60},
                       {"offsetX", 40},
                       {"height", "high"},
                       {"radius", 10},
                       {"damage", 50},
                       {"chip", 5},
                       {"knockback", 0}}}},
                    {{"id", "rush"},
                     {"special", true},
                     {"input", {{"button", "k"}, {"motion", "qcb"}}},
                     {"startup", 3},
                     {"active", 4},
                     {"recovery", 6},
                     {"damage", 70},
                     {"knockback", 0},
                     {"hitBoxes", {box(front)}}},
                    {{"id", "dp"},
                     {"special", true},
                     {"input", {{"button", "p"}, {"motion", "dp"}}},
                     {"startup", 2},
                     {"active", 4},
                     {"recovery", 10},
                     {"damage", 90},
                     {"knockdown", true},
                     {"knockback", 0},
                     {"hitBoxes", {box(front)}}},
                    {{"id", "super"},
                     {"super", true},
                     {"input", {{"button", "p"}}},
                     {"startup", 2},
                     {"active", 4},
                     {"recovery", 10},
                     {"damage", 200},
                     {"knockback", 0},
                     {"hitBoxes", {box(front)}}},
                })}};
}

// The dummy's moves freeze nothing on a hit unless a test gives them a
// hitstop, so the frame counts of the other tests read plainly; and it has
// an instruction set for every behaviour.
inline nlohmann::json withTestDefaults(nlohmann::json doc) {
  // `doc` is a copy, so the caller's document stays unchanged. Only missing keys are filled in: a
  // hitstop the test has set is kept.
  for (auto& move : doc["moves"]) {
    if (!move.contains("hitstop")) move["hitstop"] = 0;
  }
  // A test's own "ai" is left alone, even an empty array; otherwise behaviours 1 to 5 get one
  // entry each.
  if (!doc.contains("ai")) {
    doc["ai"] = nlohmann::json::array();
    for (int b = 1; b <= 5; ++b) doc["ai"].push_back({{"behaviour", b}, {"rules", 1}});
  }
  return doc;
}

inline fight::FighterData loadFighter(const nlohmann::json& doc) {
  std::vector<std::string> problems;
  auto f = fight::FighterData::fromJson(withTestDefaults(doc), "dummy.json", problems);
  // problems.front() is evaluated only when the check fails, which means the list has an entry, so
  // an empty list is never read.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_TRUE(f.has_value());
  // EXPECT_ lets the function carry on after a failure, and ASSERT_ can't be used in one that
  // returns a value. A document that doesn't load therefore fails the test and yields a default
  // FighterData instead of dereferencing an empty optional.
  return f ? *f : fight::FighterData{};
}

inline fight::StageData testStage() {
  fight::StageData s;
  s.id = 1;
  s.name = "Test";
  s.left = -600;
  s.right = 600;
  // The start positions are 80 apart, within reach of the dummy's front rectangle, so a test can
  // land a jab without moving anyone first.
  s.startX1 = -40;
  s.startX2 = 40;
  return s;
}

// A fight between two dummies standing 80 apart at the centre.
class SimTest : public ::testing::Test {
 protected:
  // Both players share one FighterData, so a move index holds for either. The reset uses the same
  // argument in every test, which gives them all the same starting point.
  SimTest() : data_(loadFighter(dummyFighterJson())), stage_(testStage()), sim_(data_, data_, stage_) { sim_.reset(7); }

  int moveIndex(const char* id) const { return data_.moveIndex(id); }

  // Changes the state through a copy, as training mode's reset does.
  template <class F>
  void edit(F&& change) {
    // `change` must take the state by reference; a callable that takes it by value would alter its
    // own copy, and restore() would put back the old state.
    fight::FightState s = sim_.state();
    change(s);
    sim_.restore(s);
  }
  void place(fight::Fixed x1, fight::Fixed x2) {
    edit([&](fight::FightState& s) {
      s.fighters[0].x = x1;
      s.fighters[1].x = x2;
      // Facing is set along with the positions so the fighters look at each other at once:
      // place(100, 20) gives player 1 facing -1 and player 2 facing 1. Equal positions give that
      // same result. Height, speed and current move are left as they were.
      s.fighters[0].facing = x2 > x1 ? 1 : -1;
      s.fighters[1].facing = x2 > x1 ? -1 : 1;
    });
  }

  // Steps and returns the events of that step.
  std::vector<SimEvent> step(InputCommand c1 = {}, InputCommand c2 = {}) {
    sim_.step(c1, c2);
    // The events are copied out, so the result stays usable after later steps.
    return {sim_.events().begin(), sim_.events().end()};
  }
  // Steps `n` times with the same commands, gathering the events.
  std::vector<SimEvent> steps(int n, InputCommand c1 = {}, InputCommand c2 = {}) {
    std::vector<SimEvent> all;
    for (int i = 0; i < n; ++i) {
      // The commands are held for all `n` steps, which makes a button one long press and not `n`
      // presses. With n = 0 nothing is stepped and the result is empty.
      auto e = step(c1, c2);
      all.insert(all.end(), e.begin(), e.end());
    }
    return all;
  }
  static int count(const std::vector<SimEvent>& events, SimEventKind kind, int player = 0) {
    int n = 0;
    // Player 0 stands for either player; 1 or 2 limits the count to that player's events.
    for (const SimEvent& e : events) n += (e.kind == kind && (player == 0 || e.player == player)) ? 1 : 0;
    return n;
  }
  // Presses `buttons` for player 1 for one step (the next step releases).
  std::vector<SimEvent> tap1(std::uint8_t buttons, int x = 0, int y = 0, InputCommand c2 = {}) {
    // The release depends on the next call not passing the button again. Two tap1(LP) calls in a
    // row hold it for two steps, so put a plain step() between them to get two presses.
    return step(cmd(x, y, buttons), c2);
  }

  // Returns a reference into the simulation, so copy a value before stepping if it is to be
  // compared with the one afterwards.
  const fight::FighterState& f1() const { return sim_.fighter(1); }
  const fight::FighterState& f2() const { return sim_.fighter(2); }

  // Keep this order: sim_ is constructed from data_ and stage_, and members are initialised as
  // declared, so both must come first.
  fight::FighterData data_;
  fight::StageData stage_;
  fight::FightSim sim_;
};

// The roster shipped in assets/, loaded once per test program.
inline const fight::Roster& shippedRoster() {
  // The static is filled on the first call and shared by all test files of the program. It is
  // const, so a test that wants altered data has to copy what it needs.
  static const fight::Roster r = [] {
    std::vector<std::string> problems;
    return fight::Roster::load(VELKAN_SOURCE_ASSETS, problems);
  }();
  return r;
}

}  // namespace fight_test
