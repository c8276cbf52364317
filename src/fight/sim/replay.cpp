#include "fight/sim/replay.h"

#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/whole_file.h"
#include "fight/sim/data_reader.h"
#include "fight/sim/fight_sim.h"

namespace fight {

using nlohmann::json;

namespace {

constexpr int kOldestVersion = 1;
constexpr std::size_t kHashDigits = 8;

std::string hexHashes(const std::vector<std::uint32_t>& hashes) {
  std::string out;
  out.reserve(hashes.size() * kHashDigits);
  char buffer[kHashDigits + 1];
  for (std::uint32_t h : hashes) {
    std::snprintf(buffer, sizeof buffer, "%08x", h);
    out.append(buffer, kHashDigits);
  }
  return out;
}

bool parseHexHashes(const std::string& text, std::vector<std::uint32_t>& out) {
  if (text.size() % kHashDigits != 0) return false;
  out.reserve(text.size() / kHashDigits);
  for (std::size_t i = 0; i < text.size(); i += kHashDigits) {
    std::uint32_t value = 0;
    for (std::size_t j = i; j < i + kHashDigits; ++j) {
      const char c = text[j];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    out.push_back(value);
  }
  return true;
}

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

ReplayInfo infoFromJson(const json& j) {
  ReplayInfo info;
  if (!j.is_object()) return info;
  info.fighter1Name = j.value("fighter1Name", std::string());
  info.fighter2Name = j.value("fighter2Name", std::string());
  info.stageName = j.value("stageName", std::string());
  info.date = j.value("date", std::string());
  info.mode = j.value("mode", std::string());
  info.level = j.value("level", 0);
  info.winner = j.value("winner", 0);
  if (auto it = j.find("roundsWon"); it != j.end() && it->is_array() && it->size() == 2) {
    info.roundsWon[0] = (*it)[0].get<int>();
    info.roundsWon[1] = (*it)[1].get<int>();
  }
  info.player2Human = j.value("player2Human", false);
  info.revives = j.value("revives", 0);
  return info;
}

// The version a document declares; an error when it cannot be read.
bool readVersion(const json& doc, int& version, std::string& error) {
  auto it = doc.find("version");
  if (it == doc.end() || !it->is_number_integer()) {
    error = "replay: not a replay file (no format version)";
    return false;
  }
  version = it->get<int>();
  if (version > Replay::kFormatVersion) {
    error = "replay: format version " + std::to_string(version) + " is newer than this game reads (up to " +
            std::to_string(Replay::kFormatVersion) + "); a newer Velkan made it";
    return false;
  }
  if (version < kOldestVersion) {
    error = "replay: unknown format version " + std::to_string(version);
    return false;
  }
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
  if (!it->is_number_unsigned() || it->get<std::uint64_t>() < 1 || it->get<std::uint64_t>() > UINT32_MAX) {
    error = "replay: \"hashEvery\" must be a whole number of steps from 1 up (it is " + it->dump() + ")";
    return false;
  }
  hashEvery = it->get<std::uint32_t>();
  return true;
}

}  // namespace

std::uint64_t Replay::playInto(FightSim& sim) const {
  Cursor cursor(*this, sim);
  while (cursor.stepOnce()) {
  }
  cursor.finish();
  return sim.hash();
}

Replay::Cursor::Cursor(const Replay& replay, FightSim& sim) : replay_(replay), sim_(sim) {
  sim_.setRecorder(nullptr);
  sim_.reset(replay_.seed);
}

bool Replay::Cursor::stepOnce() {
  if (finished()) return false;
  while (nextOp_ < replay_.ops.size() && replay_.ops[nextOp_].beforeStep <= next_)
    sim_.apply(replay_.ops[nextOp_++].op);
  sim_.step(replay_.steps[next_].p1, replay_.steps[next_].p2);
  ++next_;
  return true;
}

void Replay::Cursor::finish() {
  while (nextOp_ < replay_.ops.size()) sim_.apply(replay_.ops[nextOp_++].op);
}

bool Replay::Cursor::lastStepAgrees() const {
  const std::uint32_t every = replay_.hashSpacing();
  if (next_ == 0 || next_ % every != 0) return true;
  const std::size_t index = next_ / every - 1;
  if (index >= replay_.stepHashes.size()) return true;
  return replay_.stepHashes[index] == static_cast<std::uint32_t>(sim_.hash());
}

std::string Replay::toText() const {
  json doc;
  doc["format"] = kFormatName;
  doc["version"] = kFormatVersion;
  // As text: a 64-bit value does not survive every JSON reader as a number.
  doc["seed"] = std::to_string(seed);
  doc["fighter1"] = fighter1;
  doc["fighter2"] = fighter2;
  doc["stage"] = stage;
  doc["info"] = infoToJson(info);
  doc["finalHash"] = std::to_string(finalHash);
  json list = json::array();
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
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "replay: not a JSON object (the file is damaged or not a replay)";
    return std::nullopt;
  }
  try {
    int version = 0;
    if (!readVersion(doc, version, error)) return std::nullopt;
    Replay r;
    r.seed = std::stoull(doc.at("seed").get<std::string>());
    r.fighter1 = doc.at("fighter1").get<int>();
    r.fighter2 = doc.at("fighter2").get<int>();
    r.stage = doc.at("stage").get<int>();
    r.finalHash = std::stoull(doc.value("finalHash", std::string("0")));
    r.info = infoFromJson(doc.value("info", json::object()));
    for (const json& s : doc.at("steps")) {
      const auto code = s.get<std::uint32_t>();
      if (code >= (1u << 18)) {
        error = "replay: step code out of range";
        return std::nullopt;
      }
      r.steps.push_back({InputCommand::decode(static_cast<std::uint16_t>(code & 0x1FF)),
                         InputCommand::decode(static_cast<std::uint16_t>(code >> 9))});
    }
    for (const json& o : doc.value("ops", json::array())) {
      Op op;
      op.beforeStep = o.at("before").get<std::uint32_t>();
      if (!controlKindFromName(o.at("kind").get<std::string>(), op.op.kind)) {
        error = "replay: unknown control \"" + o.at("kind").get<std::string>() + "\"";
        return std::nullopt;
      }
      op.op.player = o.value("player", std::uint8_t{0});
      op.op.flag = o.value("flag", false);
      op.op.flag2 = o.value("flag2", false);
      op.op.value = o.value("value", 0);
      if (!r.ops.empty() && op.beforeStep < r.ops.back().beforeStep) {
        error = "replay: controls out of order";
        return std::nullopt;
      }
      r.ops.push_back(op);
    }
    if (!readHashEvery(doc, r.hashEvery, error)) return std::nullopt;
    const std::string hashes = doc.value("stepHashes", std::string());
    if (!parseHexHashes(hashes, r.stepHashes) ||
        (!r.stepHashes.empty() && r.stepHashes.size() != r.steps.size() / r.hashEvery)) {
      error = "replay: damaged step checksums (" + std::to_string(hashes.size()) + " digits for " +
              std::to_string(r.steps.size()) + " steps";
      if (r.hashEvery > 1) error += ", one every " + std::to_string(r.hashEvery);
      error += ")";
      return std::nullopt;
    }
    return r;
  } catch (const std::exception& e) {
    error = std::string("replay: damaged file (") + e.what() + ")";
    return std::nullopt;
  }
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
  return fromText(*text, error);
}

}  // namespace fight
