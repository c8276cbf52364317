#include "fight/sim/replay.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "fight/sim/data_reader.h"
#include "fight/sim/fight_sim.h"

namespace fight {

using nlohmann::json;

namespace {
constexpr int kReplayVersion = 1;
}

std::uint64_t Replay::playInto(FightSim& sim) const {
  sim.setRecorder(nullptr);
  sim.reset(seed);
  std::size_t nextOp = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    while (nextOp < ops.size() && ops[nextOp].beforeStep <= i) sim.apply(ops[nextOp++].op);
    sim.step(steps[i].p1, steps[i].p2);
  }
  while (nextOp < ops.size()) sim.apply(ops[nextOp++].op);
  return sim.hash();
}

std::string Replay::toText() const {
  json doc;
  doc["version"] = kReplayVersion;
  // As text: a 64-bit value does not survive every JSON reader as a number.
  doc["seed"] = std::to_string(seed);
  doc["fighter1"] = fighter1;
  doc["fighter2"] = fighter2;
  doc["stage"] = stage;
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
  return doc.dump();
}

std::optional<Replay> Replay::fromText(const std::string& text, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "replay: not a JSON object";
    return std::nullopt;
  }
  try {
    if (doc.value("version", 0) != kReplayVersion) {
      error = "replay: unsupported version";
      return std::nullopt;
    }
    Replay r;
    r.seed = std::stoull(doc.at("seed").get<std::string>());
    r.fighter1 = doc.at("fighter1").get<int>();
    r.fighter2 = doc.at("fighter2").get<int>();
    r.stage = doc.at("stage").get<int>();
    r.finalHash = std::stoull(doc.value("finalHash", std::string("0")));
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
    return r;
  } catch (const std::exception& e) {
    error = std::string("replay: ") + e.what();
    return std::nullopt;
  }
}

bool Replay::save(const std::filesystem::path& file, std::string& error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "replay: cannot write " + file.string();
    return false;
  }
  out << toText();
  if (!out.flush()) {
    error = "replay: cannot write " + file.string();
    return false;
  }
  return true;
}

std::optional<Replay> Replay::load(const std::filesystem::path& file, std::string& error) {
  std::string text;
  if (!readTextFile(file.string(), text)) {
    error = "replay: cannot read " + file.string();
    return std::nullopt;
  }
  return fromText(text, error);
}

}  // namespace fight
