// The roster and stage list from the assets folder, and how broken fighter,
// stage and rule-set documents are reported.
#include "tests/fight/test_sim_fixture.h"

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/log_capture.h"
#include "fight/ai/ai_planner.h"
#include "fight/records/roster.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace fight_test {
namespace {

using fight::Roster;

// Anything the loader reports fails the test with its own text. The two size checks are ASSERTs
// because the loops below walk fixed id ranges, 1..8 and 1..4, and mean nothing on a shorter
// roster.
TEST(RosterTest, ShippedRosterHasEightDistinctFightersAndFourStages) {
  std::vector<std::string> problems;
  const Roster roster = Roster::load(VELKAN_SOURCE_ASSETS, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  ASSERT_EQ(roster.fighters().size(), 8u);
  ASSERT_EQ(roster.stages().size(), 4u);

  // Ids match the game's hero ids and names.
  const char* heroes[] = {"Kaito", "Mirela", "Brann", "Suyin", "Oduya", "Tarvo", "Lisandre", "Ravik"};
  int withProjectile = 0;
  // Each fighter adds one string to each set, and a set keeps equal strings once. A final size of
  // 8 therefore proves that no two fighters share a palette signature or a list of specials.
  std::set<std::string> palettes, moveSets;
  for (int id = 1; id <= 8; ++id) {
    const fight::FighterData* f = roster.fighter(id);
    ASSERT_NE(f, nullptr) << id;
    SCOPED_TRACE(f->name);
    // Ids start at 1 while the array starts at 0, so id 1 is compared with heroes[0] and id 8 with
    // heroes[7].
    EXPECT_EQ(f->name, heroes[id - 1]);
    EXPECT_FALSE(f->portraitSmall.empty());
    EXPECT_FALSE(f->portraitBig.empty());
    EXPECT_FALSE(f->costumes.empty());
    EXPECT_GE(f->specials.size(), 2u);
    EXPECT_GE(f->superMove, 0);
    EXPECT_GE(fight::AiPlanner::antiAirMove(*f), 0);
    EXPECT_FALSE(f->ai.empty());
    // An instruction set stores only the id of its rule set. The lookup must find it, and the
    // failing id is printed when it doesn't.
    for (const fight::AiInstructionSet& set : f->ai) EXPECT_NE(roster.ruleSet(set.rules), nullptr) << set.rules;
    withProjectile += f->hasProjectile() ? 1 : 0;
    // at() throws on a missing key, so a palette without "gi" or "skin" fails here instead of
    // adding an empty string. Two fighters may share one of the two colours, but not both.
    palettes.insert(f->palette.at("gi") + f->palette.at("skin"));
    std::string names;
    // The entries of specials are indexes into the fighter's moves. The comma keeps neighbouring
    // names apart, so "ab" and "c" don't read the same as "a" and "bc". Order counts too: the same
    // specials in another order make a different string.
    for (std::int16_t s : f->specials) names += f->moves[static_cast<std::size_t>(s)].name + ",";
    moveSets.insert(names);
    // Every move's frames were solved for every step.
    for (const fight::Move& m : f->moves) EXPECT_EQ(m.frames.size(), static_cast<std::size_t>(m.totalSteps())) << m.id;
  }
  EXPECT_GE(withProjectile, 4);
  EXPECT_EQ(palettes.size(), 8u);
  EXPECT_EQ(moveSets.size(), 8u);
  for (int id = 1; id <= 4; ++id) {
    const fight::StageData* s = roster.stage(id);
    ASSERT_NE(s, nullptr) << id;
    EXPECT_FALSE(s->name.empty());
    EXPECT_FALSE(s->palette.empty());
    // Both start positions must lie strictly inside the stage. A start exactly on a bound fails.
    EXPECT_LT(s->left, s->startX1);
    EXPECT_GT(s->right, s->startX2);
  }
  // Ids just outside the ranges, one past the last fighter and one before the first stage, must
  // give null.
  EXPECT_EQ(roster.fighter(9), nullptr);
  EXPECT_EQ(roster.stage(0), nullptr);
}

// Four fighter files are written, one of them malformed and one repeating an id. Loading has to
// carry on past each problem and keep what can still be used, which leaves two fighters: Alpha
// with id 1 and Gamma with id 3.
TEST(RosterTest, RepeatedAndMissingIdsAreReportedAndTheRestKept) {
  test_support::TempDir dir;
  // Each document is the complete dummy fighter with another id and name. Nothing else differs, so
  // no unrelated problem ends up in the list that is compared exactly below.
  auto fighter = [](int id, const char* name) {
    auto doc = withTestDefaults(dummyFighterJson());
    doc["id"] = id;
    doc["name"] = name;
    return doc.dump();
  };
  dir.write("fighters/ai/dummy.json", R"({"id": 1, "name": "dummy", "rules": [{"then": "poke"}]})");
  dir.write("fighters/a.json", fighter(1, "Alpha"));
  dir.write("fighters/b.json", fighter(1, "Beta"));
  dir.write("fighters/c.json", fighter(3, "Gamma"));
  dir.write("fighters/broken.json", "{ not json");
  dir.write("stages/s.json", R"({"id": 1, "name": "Yard", "bounds": {"left": -500, "right": 500}})");
  std::vector<std::string> problems;
  // The capture has to exist before load runs, because the warnings checked at the end are written
  // during loading.
  engine::LogCapture log;
  const Roster roster = Roster::load(dir.path(), problems);
  ASSERT_EQ(roster.fighters().size(), 2u);
  EXPECT_EQ(roster.fighter(1)->name, "Alpha");
  EXPECT_EQ(roster.fighter(3)->name, "Gamma");
  const std::string folder = (dir / "fighters").string();
  // The order matters as well as the text: the unreadable file comes first, then the repeated id,
  // then the gap. The gap is judged after Beta is dropped. Two fighters remain, so ids should run
  // 1..2, and Gamma's 3 stands at position 2.
  const std::vector<std::string> expected = {
      (dir / "fighters/broken.json").string() + ": /: not valid JSON",
      folder + ": /: two fighters have id 1; \"Beta\" is left out",
      folder + ": /: fighter ids must run 1..2 without gaps; found 3 at position 2",
  };
  EXPECT_EQ(problems, expected);
  std::vector<std::string> logged;
  for (const std::string& p : expected) logged.push_back("Roster: " + p);
  // Every problem is logged once as a warning with the "Roster: " prefix. The lists must be equal,
  // so an additional warning fails the test too.
  EXPECT_EQ(log.texts(engine::LogLevel::Warning), logged);
}

// One deliberate fault in an otherwise valid fighter document, with the message it must cause.
struct DataErrorCase {
  const char* name;
  std::function<void(nlohmann::json&)> breakIt;
  const char* problem;  // expected exactly, after "dummy.json: "
  // True when a fighter still comes back despite the problem. The cases with false are those
  // without a name or without a single move.
  bool usable;
};

TEST(RosterTest, FighterDataProblemsNameTheirPlace) {
  // Problems give a path into the document, with list positions counted from 0. The cancel case
  // names the move by its id, "jab", instead. In the hit box case only "to" changes, so the box
  // covers steps 3..9 while the move is active in 3..4.
  const DataErrorCase cases[] = {
      {"unknown pose",
       [](nlohmann::json& d) {
         // The outermost braces make a list and the next pair its single object, so the move ends
         // up with one pose entry, found at /poses/0. With one pair fewer the value would be an
         // object and the expected path would not fit.
         d["moves"][0]["poses"] = {{{"step", 0}, {"pose", "moonwalk"}}};
       },
       "/moves/0/poses/0/pose: unknown pose \"moonwalk\"", true},
      {"hit box outside the active steps", [](nlohmann::json& d) { d["moves"][0]["hitBoxes"][0]["to"] = 9; },
       "/moves/0/hitBoxes/0: steps 3..9 must lie within the active steps 3..4", true},
      {"unknown cancel", [](nlohmann::json& d) { d["moves"][0]["cancel"] = {"teleport"}; },
       "/moves/jab/cancel: unknown move \"teleport\"", true},
      {"wrong type", [](nlohmann::json& d) { d["walkSpeed"] = "fast"; }, "/walkSpeed: expected a number", true},
      {"bad colour",
       [](nlohmann::json& d) {
         d["palette"] = {{"gi", "blue"}};
       },
       "/palette/gi: expected a colour \"#rrggbb\"", true},
      {"unknown bone",
       [](nlohmann::json& d) {
         d["moves"][0]["hitBoxes"] = {{{"bone", "tail"}}};
       },
       "/moves/0/hitBoxes/0/bone: unknown bone \"tail\"", true},
      {"startup of zero", [](nlohmann::json& d) { d["moves"][1]["startup"] = 0; },
       "/moves/1/startup: value 0 out of range", true},
      {"duplicate move", [](nlohmann::json& d) { d["moves"][1]["id"] = "jab"; },
       "/moves/1/id: duplicate move id \"jab\"", true},
      {"no name", [](nlohmann::json& d) { d.erase("name"); }, "/: a fighter needs a positive \"id\" and a \"name\"",
       false},
      {"no moves", [](nlohmann::json& d) { d["moves"] = nlohmann::json::array(); },
       "/moves: a fighter needs at least one move", false},
  };
  for (const DataErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new document, so the faults don't add up from one case to the next.
    auto doc = dummyFighterJson();
    c.breakIt(doc);
    std::vector<std::string> problems;
    const auto f = fight::FighterData::fromJson(doc, "dummy.json", problems);
    EXPECT_EQ(f.has_value(), c.usable);
    // front() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported. Only the first problem is compared; a fault may cause more after it.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front(), std::string("dummy.json: ") + c.problem);
  }
}

TEST(RosterTest, StageAndRuleSetProblems) {
  std::vector<std::string> problems;
  auto stage = fight::StageData::fromJson(
      nlohmann::json::parse(R"({"id": 2, "name": "Tiny", "bounds": {"left": -100, "right": 100}})"), "tiny.json",
      problems);
  ASSERT_TRUE(stage);
  EXPECT_EQ(problems, std::vector<std::string>{"tiny.json: /bounds: the stage must be at least 400 units wide"});
  // The file asks for -100..100, which is 200 units and below the minimum of 400. The stage stays
  // usable, but its left bound is -900 and not the value from the file.
  EXPECT_EQ(stage->left, -900);

  // A stage is read like a fighter: the same identity and colour rules.
  const struct {
    const char* text;
    bool usable;
    std::vector<std::string> problems;
  } stageCases[] = {
      {R"([1, 2])", false, {"s.json: /: expected a stage object"}},
      {R"({"id": 3})", false, {"s.json: /: a stage needs a positive \"id\" and a \"name\""}},
      {R"({"id": 0, "name": "Zero"})", false, {"s.json: /: a stage needs a positive \"id\" and a \"name\""}},
      {R"({"id": 3, "name": "Dusk", "palette": {"sky": "#102030", "floor": "brown", "far": 7}})",
       true,
       {"s.json: /palette/far: expected a colour \"#rrggbb\"",
        "s.json: /palette/floor: expected a colour \"#rrggbb\""}},
  };
  for (const auto& c : stageCases) {
    SCOPED_TRACE(c.text);
    // The vector is shared with the calls before, and the comparison below is exact, so it must
    // start empty.
    problems.clear();
    const auto read = fight::StageData::fromJson(nlohmann::json::parse(c.text), "s.json", problems);
    EXPECT_EQ(read.has_value(), c.usable);
    // In the "Dusk" case "far" is reported before "floor" although the text has them the other way
    // round, because nlohmann::json keeps object keys sorted.
    EXPECT_EQ(problems, c.problems);
    if (read) {
      // Of the three colours only the valid one is kept. The two bad entries are left out without
      // costing the stage itself.
      EXPECT_EQ(read->palette, (std::map<std::string, std::string>{{"sky", "#102030"}}));
    }
  }

  problems.clear();
  // The first rule has an unknown action and the second an unknown distance set. Both are reported
  // with their position and dropped, so only the third, weighted rule remains and the count is 1.
  auto rules = fight::AiRuleSet::fromJson(nlohmann::json::parse(R"({"id": 9, "name": "x", "rules": [
      {"if": {"distance": "close"}, "then": "dance"},
      {"if": {"distance": "near"}, "then": "poke"},
      {"if": {"distance": "close"}, "then": "poke", "weight": 0.5}]})"),
                                          "x.json", problems);
  ASSERT_TRUE(rules);
  EXPECT_EQ(rules->rules.size(), 1u);
  EXPECT_EQ(problems, (std::vector<std::string>{"x.json: /rules/0/then: unknown action \"dance\"",
                                                "x.json: /rules/1/if/distance: unknown set \"near\""}));
}

// Every fighter needs its own rule set for each of the five behaviours, named
// by id: a gap, an unknown id or two sets with one id is a data problem.
TEST(RosterTest, InstructionSetsCoverEveryBehaviourByRuleSetId) {
  // The entry at index i of "ai" holds behaviour i + 1. Erasing index 3 thus leaves behaviour 4
  // without a set. Changing index 4 to behaviour 1 causes two problems, a second set for 1 and
  // none for 5.
  struct Case {
    const char* name;
    std::function<void(nlohmann::json& fighter)> change;
    // Either a single rule set or an object with a "sets" list; the cases use both forms.
    const char* rulesFile;              // the rule sets written beside the fighter
    std::vector<std::string> problems;  // after the folder's path
  } const cases[] = {
      {"complete", [](nlohmann::json&) {}, R"({"sets": [{"id": 1, "name": "one", "rules": [{"then": "poke"}]}]})", {}},
      {"a behaviour missing",
       [](nlohmann::json& f) { f["ai"].erase(3); },
       R"({"id": 1, "name": "one", "rules": [{"then": "poke"}]})",
       {"a.json: /ai: no rule set for behaviour 4 (every behaviour 1..5 needs one)"}},
      {"an unknown rule set",
       [](nlohmann::json& f) { f["ai"][1]["rules"] = 77; },
       R"({"id": 1, "name": "one", "rules": [{"then": "poke"}]})",
       {"a.json: /ai/1/rules: no rule set has id 77"}},
      {"a behaviour twice",
       [](nlohmann::json& f) { f["ai"][4]["behaviour"] = 1; },
       R"({"id": 1, "name": "one", "rules": [{"then": "poke"}]})",
       {"a.json: /ai/4/behaviour: a second instruction set for behaviour 1",
        "a.json: /ai: no rule set for behaviour 5 (every behaviour 1..5 needs one)"}},
      {"two rule sets with one id",
       [](nlohmann::json&) {},
       R"({"sets": [{"id": 1, "name": "one", "rules": [{"then": "poke"}]}, {"id": 1, "name": "again", "rules": [{"then": "wait"}]}]})",
       {"ai/rules.json: /: a second rule set has id 1 (\"again\" is left out)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    auto doc = withTestDefaults(dummyFighterJson());
    c.change(doc);
    dir.write("fighters/a.json", doc.dump());
    dir.write("fighters/ai/rules.json", c.rulesFile);
    dir.write("stages/s.json", R"({"id": 1, "name": "Yard", "bounds": {"left": -500, "right": 500}})");
    std::vector<std::string> problems;
    // The returned roster isn't needed, since these cases compare only what was reported.
    Roster::load(dir.path(), problems);
    std::vector<std::string> expected;
    for (const std::string& p : c.problems) expected.push_back((dir / "fighters").string() + "/" + p);
    EXPECT_EQ(problems, expected);
  }
}

TEST(RosterTest, ShippedFightersHaveTheirOwnRuleSetForEveryBehaviour) {
  std::vector<std::string> problems;
  const Roster roster = Roster::load(VELKAN_SOURCE_ASSETS, problems);
  EXPECT_TRUE(problems.empty());
  // This set lives across all fighters, while the set of behaviours starts anew for each one.
  std::set<int> used;
  for (const fight::FighterData& f : roster.fighters()) {
    SCOPED_TRACE(f.name);
    std::set<int> behaviours;
    for (const fight::AiInstructionSet& set : f.ai) {
      behaviours.insert(set.behaviour);
      EXPECT_NE(roster.ruleSet(set.rules), nullptr);
      // insert gives false in second when the id is already there, so a rule set used twice fails,
      // whether by two fighters or by two behaviours of one fighter.
      EXPECT_TRUE(used.insert(set.rules).second) << "rule set " << set.rules << " is shared";
    }
    EXPECT_EQ(behaviours, (std::set<int>{1, 2, 3, 4, 5}));
  }
}

}  // namespace
}  // namespace fight_test
