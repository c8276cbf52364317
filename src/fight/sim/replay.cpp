/*
 * Stores a recorded fight as JSON text, reads it back and plays it into a FightSim. A recording is
 * a seed, one pair of commands per step and a list of controls tied to step numbers; feeding these
 * to a freshly reset simulation repeats the fight. Reading checks the version first and then the
 * members, stopping at the first error with no replay. A Cursor applies the controls due, advances
 * one step at a time and can compare the simulation with the stored checksums. Saving and loading
 * wrap the text conversion with file access and add the file name to errors.
 */
#include "fight/sim/replay.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/whole_file.h"
#include "fight/sim/data_reader.h"
#include "fight/sim/fight_sim.h"

namespace fight {

using nlohmann::json;

namespace {

constexpr int kOldestVersion = 1;
// A hex digit holds 4 bits, so 8 digits hold one 32-bit checksum.
constexpr std::size_t kHashDigits = 8;

// Each value is padded to full width, so the string needs no separators: 42 becomes "0000002a".
std::string hexHashes(const std::vector<std::uint32_t>& hashes) {
  std::string out;
  out.reserve(hashes.size() * kHashDigits);
  // One byte more than the digits, for the null that snprintf writes; only the digits are
  // appended.
  char buffer[kHashDigits + 1];
  for (std::uint32_t h : hashes) {
    std::snprintf(buffer, sizeof buffer, "%08x", h);
    out.append(buffer, kHashDigits);
  }
  return out;
}

// The reverse of hexHashes. Empty text is valid and gives no checksums. On failure `out` may
// already hold some values, so the caller must discard it.
bool parseHexHashes(const std::string& text, std::vector<std::uint32_t>& out) {
  if (text.size() % kHashDigits != 0) return false;
  out.reserve(text.size() / kHashDigits);
  for (std::size_t i = 0; i < text.size(); i += kHashDigits) {
    std::uint32_t value = 0;
    for (std::size_t j = i; j < i + kHashDigits; ++j) {
      const char c = text[j];
      // Only lowercase letters are taken, as hexHashes writes them; an uppercase digit counts as
      // damage.
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      // The highest digit comes first, so each new one moves the rest up by 4 bits: "2a" goes from
      // 2 to 2 * 16 + 10 = 42.
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    out.push_back(value);
  }
  return true;
}

// The JSON library turns a braced list into an object only when each element is a pair starting
// with a text. The two round counts are numbers, so "roundsWon" becomes a list, which is what
// readInfo expects.
json infoToJson(const ReplayInfo& info) {
  return {{"fighter1Name", info.fighter1Name},
          {"fighter2Name", info.fighter2Name},
          {"stageName", info.stageName},
          {"date", info.date},
          {"mode", info.mode},
          {"level", info.level},
          {"winner", info.winner},
          {"roundsWon", {info.roundsWon[0], info.roundsWon[1]}},
          {"player2Human", info.player2Human},
          {"revives", info.revives}};
}

// A member's value as the message shows it: its JSON text, cut short.
std::string shown(const json& value) {
  constexpr std::size_t kShown = 40;
  // The replace handler keeps dump from throwing on text that is not valid UTF-8, which would
  // otherwise turn an error message into an exception.
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

// Reads the members of one object of a replay file; the first wrong or
// missing one sets `error` to what is wrong, in the file's own names
// ("seed", "info.date", "control 2 kind"), and every later read fails.
class MemberReader {
 public:
  // The object and the error string are held by reference and must outlive the reader; the prefix
  // is its own copy.
  MemberReader(const json& object, std::string prefix, std::string& error)
      : object_(object), prefix_(std::move(prefix)), error_(error) {}

  bool ok() const { return ok_; }

  // A whole number within the range of T; `required` or left as it is.
  template <typename T>
  bool integer(const char* key, T& out, bool required = true) {
    const json* value = find(key, required);
    // No value means either an optional member that is absent or a failure, now or earlier. `ok_`
    // tells the two apart, and `out` keeps its value in both cases.
    if (value == nullptr) return ok_;
    // The library also counts unsigned numbers as integers, so the unsigned test comes first and
    // large values are not read as signed. std::in_range compares by value across signedness. A
    // number written as 5.0 is a float and is refused.
    const bool fits = value->is_number_unsigned()   ? std::in_range<T>(value->get<std::uint64_t>())
                      : value->is_number_integer() ? std::in_range<T>(value->get<std::int64_t>())
                                                   : false;
    if (!fits)
      return fail(key, "must be a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                           std::to_string(std::numeric_limits<T>::max()) + " (it is " + shown(*value) + ")");
    out = value->get<T>();
    return true;
  }
  // A 64-bit unsigned number written as decimal text (JSON readers lose
  // such numbers' low digits).
  bool decimalText(const char* key, std::uint64_t& out, bool required = true) {
    const json* value = find(key, required);
    if (value == nullptr) return ok_;
    const std::string* text = value->get_ptr<const std::string*>();
    std::uint64_t number = 0;
    const char* end = text != nullptr ? text->data() + text->size() : nullptr;
    // from_chars stops at the first character it cannot use, so the end is compared as well: "12x"
    // reads 12 but stops early and is refused. A value above 64 bits shows up in the error code.
    const std::from_chars_result read =
        text != nullptr ? std::from_chars(text->data(), end, number) : std::from_chars_result{nullptr, std::errc()};
    if (text == nullptr || text->empty() || read.ptr != end || read.ec != std::errc())
      return fail(key, "must be a whole number from 0 to " + std::to_string(UINT64_MAX) + " written as text (it is " +
                           shown(*value) + ")");
    out = number;
    return true;
  }
  // Never required: an absent member leaves `out` alone and counts as success. Callers that need
  // the text must test for it themselves, as readOps does for "kind".
  bool text(const char* key, std::string& out) {
    const json* value = find(key, false);
    if (value == nullptr) return ok_;
    if (!value->is_string()) return fail(key, "must be a text (it is " + shown(*value) + ")");
    out = value->get<std::string>();
    return true;
  }
  bool boolean(const char* key, bool& out) {
    const json* value = find(key, false);
    if (value == nullptr) return ok_;
    if (!value->is_boolean()) return fail(key, "must be true or false (it is " + shown(*value) + ")");
    out = value->get<bool>();
    return true;
  }
  // The member when it is a list (or absent and not `required`: nullptr).
  const json* list(const char* key, const char* of, bool required = true) {
    // nullptr can mean absent or wrong, so the caller has to ask ok() before treating it as
    // absent.
    const json* value = find(key, required);
    if (value == nullptr) return nullptr;
    if (!value->is_array()) {
      fail(key, std::string("must be a list of ") + of + " (it is " + shown(*value) + ")");
      return nullptr;
    }
    return value;
  }
  bool fail(const char* key, const std::string& what) {
    // Only the first failure writes the message, so a later one cannot hide the cause. The return
    // value is false so that callers can return it directly.
    if (ok_) error_ = "replay: \"" + prefix_ + key + "\" " + what;
    ok_ = false;
    return false;
  }

 private:
  const json* find(const char* key, bool required) {
    // After a failure nothing more is looked up. This lets callers read a row of members without a
    // test after each and check ok() once at the end.
    if (!ok_) return nullptr;
    auto it = object_.find(key);
    if (it != object_.end()) return &*it;
    if (required) fail(key, "is missing");
    return nullptr;
  }

  const json& object_;
  std::string prefix_;
  std::string& error_;
  bool ok_ = true;
};

// The whole object is optional, and so is each member; whatever is absent keeps the value `info`
// came with.
bool readInfo(const json& doc, ReplayInfo& info, std::string& error) {
  auto it = doc.find("info");
  if (it == doc.end()) return true;
  if (!it->is_object()) {
    error = "replay: \"info\" must be an object (it is " + shown(*it) + ")";
    return false;
  }
  MemberReader in(*it, "info.", error);
  in.text("fighter1Name", info.fighter1Name);
  in.text("fighter2Name", info.fighter2Name);
  in.text("stageName", info.stageName);
  in.text("date", info.date);
  in.text("mode", info.mode);
  in.integer("level", info.level, false);
  in.integer("winner", info.winner, false);
  in.boolean("player2Human", info.player2Human);
  in.integer("revives", info.revives, false);  // older files: none
  // Must stand before "roundsWon", which is read without the MemberReader: with a valid list
  // there, the function would end in true despite an earlier failure.
  if (!in.ok()) return false;
  if (auto won = it->find("roundsWon"); won != it->end()) {
    if (!won->is_array() || won->size() != 2 || !(*won)[0].is_number_integer() || !(*won)[1].is_number_integer())
      return in.fail("roundsWon", "must be a list of two whole numbers (it is " + shown(*won) + ")");
    info.roundsWon[0] = (*won)[0].get<int>();
    info.roundsWon[1] = (*won)[1].get<int>();
  }
  return true;
}

bool readSteps(const json& steps, std::vector<Replay::Step>& out, std::string& error) {
  // The largest code is 262143. The limit also keeps the upper half within 9 bits after the shift
  // below.
  constexpr std::uint64_t kCodes = 1u << 18;  // two 9-bit commands
  out.reserve(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const json& s = steps[i];
    if (!s.is_number_unsigned() || s.get<std::uint64_t>() >= kCodes) {
      error = "replay: step " + std::to_string(i + 1) + " is not a step code from 0 to " +
              std::to_string(kCodes - 1) + " (it is " + shown(s) + ")";
      return false;
    }
    const auto code = s.get<std::uint32_t>();
    // Player 1 sits in the low 9 bits and player 2 above them: code 1027 is 2 * 512 + 3, so player
    // 1 gets command 3 and player 2 gets command 2. toText packs them the same way.
    out.push_back({InputCommand::decode(static_cast<std::uint16_t>(code & 0x1FF)),
                   InputCommand::decode(static_cast<std::uint16_t>(code >> 9))});
  }
  return true;
}

bool readOps(const json& ops, std::vector<Replay::Op>& out, std::string& error) {
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const std::string name = "control " + std::to_string(i + 1);
    if (!ops[i].is_object()) {
      error = "replay: " + name + " is not an object (it is " + shown(ops[i]) + ")";
      return false;
    }
    MemberReader in(ops[i], name + " ", error);
    Replay::Op op;
    std::string kind;
    in.integer("before", op.beforeStep);
    // The text reader treats an absent member as fine, so a missing kind is reported here. The
    // ok() test keeps this from running after an earlier failure.
    if (in.ok() && !ops[i].contains("kind")) in.fail("kind", "is missing");
    in.text("kind", kind);
    in.integer("player", op.op.player, false);
    in.boolean("flag", op.op.flag);
    in.boolean("flag2", op.op.flag2);
    in.integer("value", op.op.value, false);
    if (!in.ok()) return false;
    if (!controlKindFromName(kind, op.op.kind)) {
      error = "replay: unknown control \"" + kind + "\"";
      return false;
    }
    // The Cursor walks the controls with a single index, so one for step 2 placed behind one for
    // step 5 would wait until step 5. Equal steps are allowed and keep their order in the file.
    if (!out.empty() && op.beforeStep < out.back().beforeStep) {
      error = "replay: controls out of order";
      return false;
    }
    out.push_back(op);
  }
  return true;
}

// The version a document declares; an error when it cannot be read.
bool readVersion(const json& doc, int& version, std::string& error) {
  auto it = doc.find("version");
  if (it == doc.end() || !it->is_number_integer()) {
    error = "replay: not a replay file (no format version)";
    return false;
  }
  version = it->get<int>();
  // Checked before other members are read, so a file from a newer format gets this message rather
  // than a complaint about a member that changed.
  if (version > Replay::kFormatVersion) {
    error = "replay: format version " + std::to_string(version) + " is newer than this game reads (up to " +
            std::to_string(Replay::kFormatVersion) + "); a newer Velkan made it";
    return false;
  }
  if (version < kOldestVersion) {
    error = "replay: unknown format version " + std::to_string(version);
    return false;
  }
  // Version 1 files are accepted without a format name; from version 2 on it must match.
  if (version >= 2 && doc.value("format", std::string()) != Replay::kFormatName) {
    error = "replay: not a replay file (format is not \"" + std::string(Replay::kFormatName) + "\")";
    return false;
  }
  return true;
}

// The steps between two stored checksums: 1 when the file does not say
// (format versions 1 and 2 hold one after every step).
bool readHashEvery(const json& doc, std::uint32_t& hashEvery, std::string& error) {
  auto it = doc.find("hashEvery");
  if (it == doc.end()) {
    hashEvery = 1;
    return true;
  }
  // 0 is refused because the spacing is used as a divisor when the checksums are counted. The type
  // test comes first so that the value is read only from an unsigned number.
  if (!it->is_number_unsigned() || it->get<std::uint64_t>() < 1 || it->get<std::uint64_t>() > UINT32_MAX) {
    error = "replay: \"hashEvery\" must be a whole number of steps from 1 up (it is " + it->dump() + ")";
    return false;
  }
  hashEvery = it->get<std::uint32_t>();
  return true;
}

}  // namespace

// Returns the full 64-bit hash of the end state, which the caller can compare with `finalHash`; no
// comparison is made here.
std::uint64_t Replay::playInto(FightSim& sim) const {
  Cursor cursor(*this, sim);
  while (cursor.stepOnce()) {
  }
  // Controls recorded after the last step belong to the end state too, and stepOnce never reaches
  // them.
  cursor.finish();
  return sim.hash();
}

// Keeps references, so the replay and the simulation must outlive the cursor. The fighters and the
// stage are not set here: the caller must pass a simulation that matches the replay's.
Replay::Cursor::Cursor(const Replay& replay, FightSim& sim) : replay_(replay), sim_(sim) {
  // The recorder comes off before the reset and is not put back when playback ends.
  sim_.setRecorder(nullptr);
  sim_.reset(replay_.seed);
}

bool Replay::Cursor::stepOnce() {
  if (finished()) return false;
  // Step numbers count from 0, so a control with `beforeStep` 3 is applied just ahead of steps[3].
  // Several for the same step are applied in their stored order, before the commands of that step.
  while (nextOp_ < replay_.ops.size() && replay_.ops[nextOp_].beforeStep <= next_)
    sim_.apply(replay_.ops[nextOp_++].op);
  sim_.step(replay_.steps[next_].p1, replay_.steps[next_].p2);
  ++next_;
  return true;
}

// Call this once the steps are used up; earlier it would apply controls ahead of their steps. A
// second call finds nothing left and does nothing.
void Replay::Cursor::finish() {
  while (nextOp_ < replay_.ops.size()) sim_.apply(replay_.ops[nextOp_++].op);
}

// True means that no difference was found, which includes each step that has no stored checksum to
// compare with.
bool Replay::Cursor::lastStepAgrees() const {
  const std::uint32_t every = replay_.hashSpacing();
  // With one checksum every 10 steps, only 10, 20, 30 and so on are compared. The test for 0 keeps
  // the index below from wrapping around before the first step.
  if (next_ == 0 || next_ % every != 0) return true;
  // The first checksum belongs to the end of the first full interval: after 20 steps at a spacing
  // of 10 the index is 20 / 10 - 1 = 1.
  const std::size_t index = next_ / every - 1;
  if (index >= replay_.stepHashes.size()) return true;
  // Only the low 32 bits of the hash are compared, since that is all a stored checksum holds.
  return replay_.stepHashes[index] == static_cast<std::uint32_t>(sim_.hash());
}

std::string Replay::toText() const {
  json doc;
  doc["format"] = kFormatName;
  // The current version is written even for a replay that was read from an older file, so loading
  // and saving upgrades it.
  doc["version"] = kFormatVersion;
  // As text: a 64-bit value does not survive every JSON reader as a number.
  doc["seed"] = std::to_string(seed);
  doc["fighter1"] = fighter1;
  doc["fighter2"] = fighter2;
  doc["stage"] = stage;
  doc["info"] = infoToJson(info);
  doc["finalHash"] = std::to_string(finalHash);
  json list = json::array();
  // The order of the two halves must match readSteps, or the players would swap commands on
  // playback.
  for (const Step& s : steps) list.push_back(s.p1.encode() | (s.p2.encode() << 9));
  doc["steps"] = std::move(list);
  json opList = json::array();
  for (const Op& o : ops) {
    opList.push_back({{"before", o.beforeStep},
                      {"kind", std::string(controlKindName(o.op.kind))},
                      {"player", o.op.player},
                      {"flag", o.op.flag},
                      {"flag2", o.op.flag2},
                      {"value", o.op.value}});
  }
  doc["ops"] = std::move(opList);
  doc["hashEvery"] = hashSpacing();
  // Eight hex digits per checksum, one string: small, and easy to diff.
  doc["stepHashes"] = hexHashes(stepHashes);
  return doc.dump();
}

std::optional<Replay> Replay::fromText(const std::string& text, std::string& error) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
  // tests.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "replay: not a JSON object (the file is damaged or not a replay)";
    return std::nullopt;
  }
  int version = 0;
  if (!readVersion(doc, version, error)) return std::nullopt;
  Replay r;
  MemberReader in(doc, "", error);
  in.decimalText("seed", r.seed);
  in.integer("fighter1", r.fighter1);
  in.integer("fighter2", r.fighter2);
  in.integer("stage", r.stage);
  in.decimalText("finalHash", r.finalHash, false);
  // Both pointers lead into `doc` and are valid only as long as it lives. `ops` may be absent, but
  // `steps` is required.
  const json* steps = in.list("steps", "step codes");
  const json* ops = in.list("ops", "controls", false);
  // The order matters: in.ok() comes first because `steps` is nullptr after a failure, and the ||
  // chain then stops before it is dereferenced. Each later reader runs only while `error` is still
  // unset.
  if (!in.ok() || !readInfo(doc, r.info, error) || !readSteps(*steps, r.steps, error) ||
      (ops != nullptr && !readOps(*ops, r.ops, error)) || !readHashEvery(doc, r.hashEvery, error))
    return std::nullopt;
  std::string hashes;
  if (!in.text("stepHashes", hashes)) return std::nullopt;
  // A file may have no checksums at all, but otherwise their number must match the full intervals:
  // 125 steps at a spacing of 10 need 12, and the last 5 steps have none. The spacing was read
  // above and is at least 1.
  if (!parseHexHashes(hashes, r.stepHashes) ||
      (!r.stepHashes.empty() && r.stepHashes.size() != r.steps.size() / r.hashEvery)) {
    error = "replay: damaged step checksums (" + std::to_string(hashes.size()) + " digits for " +
            std::to_string(r.steps.size()) + " steps";
    if (r.hashEvery > 1) error += ", one every " + std::to_string(r.hashEvery);
    error += ")";
    return std::nullopt;
  }
  return r;
}

bool Replay::save(const std::filesystem::path& file, std::string& error) const {
  // A crash or power cut never leaves half a replay under the real name.
  if (const std::error_code ec = base::writeFileAtomically(file, toText())) {
    error = "replay: cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

std::optional<Replay> Replay::load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const std::optional<std::string> text = base::readWholeFile(file, ec);
  if (!text) {
    error = "replay: cannot read " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  // fromText starts its messages with "replay: ", 8 characters that are swapped for a prefix with
  // the file name. "replay: controls out of order" becomes "replay NAME: controls out of order". A
  // new message must keep that start, or the file goes unnamed.
  std::optional<Replay> replay = fromText(*text, error);
  // The reading names what is wrong; the file is named here.
  if (!replay && error.rfind("replay: ", 0) == 0) error = "replay " + file.string() + ": " + error.substr(8);
  return replay;
}

}  // namespace fight
