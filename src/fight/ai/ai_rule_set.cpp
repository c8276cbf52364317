/*
 * Reads fuzzy rule sets from JSON and scores the AI's actions with them. load and loadAll parse a
 * file and pass each set to fromJson, which reads the optional fuzzy sets and then the rules,
 * adding what it rejects to the caller's problem list. Small mistakes cost only the part they are
 * in: a bad trapezoid keeps its previous value and a bad rule is dropped. evaluate combines the
 * input memberships with the rules in whole-number arithmetic, where kFull stands for complete
 * truth. fallback offers a set built in code that needs no file.
 */
#include "fight/ai/ai_rule_set.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "fight/sim/data_reader.h"

namespace fight {

using nlohmann::json;

namespace {

// The position of a name is its AiAction value: both name functions cast between index and
// enumerator, so a new or moved action has to change here in step with the enum.
constexpr std::array<std::string_view, kAiActionCount> kActionNames = {
    "wait",  "approach", "retreat", "jump_in", "poke", "combo",    "special", "projectile",
    "block", "anti_air", "super",   "throw",   "low",  "overhead", "sweep"};

// Ties a condition as written in JSON, a group key with a set name, to the input it tests. The
// input is stored in the row, so the table's order is free.
struct InputName {
  const char* group;
  const char* value;
  AiInput input;
};
constexpr InputName kInputs[] = {
    {"distance", "close", AiInput::DistanceClose},
    {"distance", "mid", AiInput::DistanceMid},
    {"distance", "far", AiInput::DistanceFar},
    {"opponent", "attacking", AiInput::OppAttacking},
    {"opponent", "recovering", AiInput::OppRecovering},
    {"opponent", "blocking", AiInput::OppBlocking},
    {"opponent", "airborne", AiInput::OppAirborne},
    {"opponent", "down", AiInput::OppDown},
    {"projectile", "coming", AiInput::ProjectileComing},
    {"life", "low", AiInput::OwnLifeLow},
    {"life", "mid", AiInput::OwnLifeMid},
    {"life", "high", AiInput::OwnLifeHigh},
    {"opponentLife", "low", AiInput::OppLifeLow},
    {"opponentLife", "mid", AiInput::OppLifeMid},
    {"opponentLife", "high", AiInput::OppLifeHigh},
    {"gauge", "empty", AiInput::GaugeEmpty},
    {"gauge", "full", AiInput::GaugeFull},
    {"opponent", "crouching", AiInput::OppCrouching},
    {"opponent", "turtling", AiInput::OppTurtling},
    {"opponent", "jumpy", AiInput::OppJumpy},
};

// Returns true only when `out` was written. A missing key is no problem and is not reported; a
// malformed value is reported, and in both cases the trapezoid keeps what it had.
bool readTrapezoid(DataReader& r, const json& obj, const char* key, const std::string& path, Trapezoid& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  const std::string at = path + "/" + key;
  if (!it->is_array() || it->size() != 4 ||
      !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); })) {
    r.problem(at, "expected [a, b, c, d]");
    return false;
  }
  // Fractions get a message of their own: [0, 1.5, 3, 4] passes the test above and stops here,
  // before the conversion to integers would cut the 1.5 down to 1.
  if (!std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number_integer(); })) {
    r.problem(at, "expected whole numbers");
    return false;
  }
  Trapezoid t{(*it)[0].get<std::int32_t>(), (*it)[1].get<std::int32_t>(), (*it)[2].get<std::int32_t>(),
              (*it)[3].get<std::int32_t>()};
  // Equal neighbours are allowed and make a vertical edge, which suits a set that is already full
  // at the end of its range.
  if (!(t.a <= t.b && t.b <= t.c && t.c <= t.d)) {
    r.problem(at, "expected a <= b <= c <= d");
    return false;
  }
  out = t;
  return true;
}

// The fuzzy sets a rule set may reshape ("sets": distance, life, gauge).
void readSets(DataReader& r, const json& doc, AiRuleSet& s) {
  const json* sets = r.object(doc, "sets", "");
  if (!sets) return;
  if (const json* d = r.object(*sets, "distance", "/sets")) {
    readTrapezoid(r, *d, "close", "/sets/distance", s.distanceClose);
    readTrapezoid(r, *d, "mid", "/sets/distance", s.distanceMid);
    readTrapezoid(r, *d, "far", "/sets/distance", s.distanceFar);
  }
  if (const json* l = r.object(*sets, "life", "/sets")) {
    readTrapezoid(r, *l, "low", "/sets/life", s.lifeLow);
    readTrapezoid(r, *l, "mid", "/sets/life", s.lifeMid);
    readTrapezoid(r, *l, "high", "/sets/life", s.lifeHigh);
  }
  if (const json* g = r.object(*sets, "gauge", "/sets")) {
    readTrapezoid(r, *g, "full", "/sets/gauge", s.gaugeFull);
  }
}

// One condition of a rule: "group": "set" or "group": "!set".
bool readCondition(DataReader& r, const std::string& group, const json& v, const std::string& at, AiCondition& c) {
  if (!v.is_string()) {
    r.problem(at, "expected a set name");
    return false;
  }
  std::string value = v.get<std::string>();
  // "!close" becomes a negated "close". The mark is stripped before the lookup, while the message
  // for an unknown set quotes the text as it was written.
  if (!value.empty() && value[0] == '!') {
    c.negate = true;
    value.erase(0, 1);
  }
  for (const InputName& n : kInputs) {
    if (group == n.group && value == n.value) {
      c.input = n.input;
      return true;
    }
  }
  r.problem(at, "unknown set \"" + v.get<std::string>() + "\"");
  return false;
}

// One rule, {"if": {...}, "then": ACTION, "weight": W}; none when it is
// malformed (the problem is reported).
std::optional<AiRule> readRule(DataReader& r, const json& j, const std::string& at) {
  if (!j.is_object()) {
    r.problem(at, "expected {\"if\", \"then\", \"weight\"}");
    return std::nullopt;
  }
  AiRule rule;
  const std::string then = r.text(j, "then", "", at);
  if (!aiActionFromName(then, rule.action)) {
    r.problem(at + "/then", "unknown action \"" + then + "\"");
    return std::nullopt;
  }
  // A weight from 0 to 10, kept to the thousandth.
  const double weight = r.number(j, "weight", 1, at, 0, 10);
  // Adding 0.5 rounds to the nearest unit, because the cast cuts off the fraction: 0.0126 becomes
  // 12.6, then 13.1, then 13. A weight above 1 may lift a score above kFull.
  rule.weight = static_cast<std::int32_t>(weight * kFull + 0.5);
  // A rule left without conditions holds at full strength at all times. The conditions are keys of
  // one JSON object, so a rule can test each group only once.
  if (const json* conds = r.object(j, "if", at)) {
    for (auto it = conds->begin(); it != conds->end(); ++it) {
      AiCondition c;
      // One bad condition drops the whole rule, as without that condition the rule would apply in
      // more situations than it was written for.
      if (!readCondition(r, it.key(), *it, at + "/if/" + it.key(), c)) return std::nullopt;
      rule.conditions.push_back(c);
    }
  }
  return rule;
}

// Builds the built-in set directly, without readRule, so weights are given in thousandths: 800 is
// what a file would write as 0.8. A `true` after an input negates it, as in "mid distance and the
// opponent not attacking".
AiRuleSet buildFallback() {
  AiRuleSet s;
  s.name = "fallback";
  auto rule = [&](std::initializer_list<AiCondition> cs, AiAction a, std::int32_t w) {
    s.rules.push_back({std::vector<AiCondition>(cs), a, w});
  };
  using I = AiInput;
  rule({{I::DistanceFar}}, AiAction::Approach, 800);
  rule({{I::DistanceMid}}, AiAction::Approach, 500);
  rule({{I::DistanceMid}, {I::OppAttacking, true}}, AiAction::Projectile, 500);
  rule({{I::DistanceFar}}, AiAction::Projectile, 600);
  rule({{I::DistanceClose}}, AiAction::Poke, 700);
  rule({{I::DistanceClose}, {I::OppRecovering}}, AiAction::Combo, 1000);
  rule({{I::DistanceClose}, {I::OppAttacking}}, AiAction::Block, 800);
  rule({{I::OppAirborne}, {I::DistanceFar, true}}, AiAction::AntiAir, 900);
  rule({{I::ProjectileComing}}, AiAction::JumpIn, 500);
  rule({{I::ProjectileComing}}, AiAction::Block, 600);
  rule({{I::GaugeFull}, {I::DistanceClose}}, AiAction::Super, 900);
  rule({{I::DistanceMid}}, AiAction::JumpIn, 300);
  rule({{I::OppDown}}, AiAction::Approach, 600);
  rule({{I::DistanceClose}, {I::OppTurtling}}, AiAction::Throw, 800);
  rule({{I::DistanceClose}, {I::OppCrouching}}, AiAction::Overhead, 600);
  rule({{I::DistanceClose}, {I::OppBlocking}}, AiAction::Low, 600);
  rule({{I::DistanceClose}, {I::OppTurtling}}, AiAction::Sweep, 400);
  rule({{I::OppJumpy}, {I::DistanceFar, true}}, AiAction::AntiAir, 800);
  // The smallest weight of the table, so another rule that holds fully outscores waiting.
  rule({{I::Always}}, AiAction::Wait, 100);
  return s;
}

}  // namespace

std::string_view aiActionName(AiAction action) {
  const auto i = static_cast<std::size_t>(action);
  // A value outside the table gives "?" instead of reading past its end.
  return i < kActionNames.size() ? kActionNames[i] : std::string_view("?");
}

// Leaves `out` untouched when the name is unknown.
bool aiActionFromName(std::string_view name, AiAction& out) {
  for (std::size_t i = 0; i < kActionNames.size(); ++i) {
    if (kActionNames[i] == name) {
      out = static_cast<AiAction>(i);
      return true;
    }
  }
  return false;
}

bool aiActionIsOffensive(AiAction action) {
  switch (action) {
    case AiAction::Approach:
    case AiAction::JumpIn:
    case AiAction::Poke:
    case AiAction::Combo:
    case AiAction::Special:
    case AiAction::Projectile:
    case AiAction::Super:
    case AiAction::Throw:
    case AiAction::Low:
    case AiAction::Overhead:
    case AiAction::Sweep:
      return true;
    // Waiting, retreating, blocking and the anti-air answer end up here.
    default:
      return false;
  }
}

// Membership of `v`: zero outside a..d, full from b to c, and a straight slope between. For {10,
// 20, 30, 50}, 15 gives 5 * kFull / 10 and 40 gives 10 * kFull / 20, both one half. With a equal
// to b, the value a itself is already full.
std::int32_t Trapezoid::operator()(std::int32_t v) const {
  if (v < a || v > d) return 0;
  if (v < b) return b > a ? (v - a) * kFull / (b - a) : kFull;
  if (v <= c) return kFull;
  return d > c ? (d - v) * kFull / (d - c) : kFull;
}

std::optional<AiRuleSet> AiRuleSet::fromJson(const json& doc, std::string_view source,
                                             std::vector<std::string>& problems) {
  DataReader r(source, problems);
  if (!doc.is_object()) {
    r.problem("", "expected a rule set object");
    return std::nullopt;
  }
  AiRuleSet s;
  s.id = r.integer(doc, "id", 0, "", 0, 1000000);
  s.name = r.text(doc, "name", "", "");
  // A missing id reads as 0, so it is refused here together with an empty name.
  if (s.name.empty() || s.id <= 0) {
    r.problem("/name", "a rule set needs a positive \"id\" and a \"name\"");
    return std::nullopt;
  }
  readSets(r, doc, s);
  const json* rules = r.array(doc, "rules", "");
  if (!rules || rules->empty()) {
    r.problem("/rules", "a rule set needs at least one rule");
    return std::nullopt;
  }
  for (std::size_t i = 0; i < rules->size(); ++i) {
    // The index in the path is the rule's place in the file, which can differ from its place in
    // s.rules once an earlier rule was dropped.
    if (auto rule = readRule(r, (*rules)[i], "/rules/" + std::to_string(i))) s.rules.push_back(std::move(*rule));
  }
  // A set is refused only when no rule survived. One that is returned may still have added
  // problems, so a filled list does not mean that loading failed.
  if (s.rules.empty()) return std::nullopt;
  return s;
}

std::optional<AiRuleSet> AiRuleSet::load(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const std::optional<json> doc = readJsonDocument(file, problems);
  if (!doc) return std::nullopt;
  return fromJson(*doc, file.string(), problems);
}

std::vector<AiRuleSet> AiRuleSet::loadAll(const std::filesystem::path& file, std::vector<std::string>& problems) {
  std::vector<AiRuleSet> sets;
  const std::optional<json> doc = readJsonDocument(file, problems);
  if (!doc) return sets;
  // Without a "sets" key the whole document is read as a single rule set; with one, that key must
  // hold a list.
  if (!doc->is_object() || !doc->contains("sets")) {
    if (auto one = fromJson(*doc, file.string(), problems)) sets.push_back(std::move(*one));
    return sets;
  }
  const json& list = (*doc)["sets"];
  if (!list.is_array()) {
    problems.push_back(file.string() + ": /sets: expected a list of rule sets");
    return sets;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The entry's index goes into the source name so that its problems can be located. A refused
    // entry is skipped and the rest still load, so positions in the result may differ from those
    // in the file.
    if (auto one = fromJson(list[i], file.string() + " /sets/" + std::to_string(i), problems))
      sets.push_back(std::move(*one));
  }
  return sets;
}

const AiRuleSet& AiRuleSet::fallback() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const AiRuleSet set = buildFallback();
  return set;
}

// A rule is as strong as its weakest condition, and an action scores its best weighted rule.
// Memberships of 700 and 400 with a weight of 800 give 400 * 800 / 1000 = 320; a second rule for
// the same action worth 500 would replace that, not add to it. Actions without a rule stay at 0.
std::array<std::int32_t, kAiActionCount> AiRuleSet::evaluate(const std::array<std::int32_t, kAiInputCount>& in) const {
  std::array<std::int32_t, kAiActionCount> out{};
  for (const AiRule& rule : rules) {
    std::int32_t strength = kFull;
    for (const AiCondition& c : rule.conditions) {
      std::int32_t v = in[static_cast<std::size_t>(c.input)];
      // Negation mirrors the membership, so 300 of 1000 counts as 700. Inputs have to lie between
      // 0 and kFull for the result to stay in that range.
      if (c.negate) v = kFull - v;
      strength = std::min(strength, v);
    }
    std::int32_t& slot = out[static_cast<std::size_t>(rule.action)];
    // Multiplying before dividing keeps the precision that whole-number division would otherwise
    // lose.
    slot = std::max(slot, strength * rule.weight / kFull);
  }
  return out;
}

}  // namespace fight
