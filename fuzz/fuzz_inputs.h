// What each fuzz target does with one input, shared by the libFuzzer targets
// and by the test that replays every kept corpus and regression input in the
// normal (and sanitizer) builds. A broken invariant traps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/whole_file.h"
#include "fight/sim/fighter_data.h"
#include "fight/sim/stage_data.h"
#include "game/config/game_data_reader.h"
#include "game/network/server_reply.h"
// The fuzz build defines the assets' path itself; the tests take it from the build's header.
#ifndef VELKAN_SOURCE_ASSETS
#include "velkan_build_paths.h"
#endif

namespace velkan::fuzz {

// The first byte picks which of the five game-data documents the rest stands
// in for; the other four are the shipped documents, read in the start-up
// order, so references between documents meet real data.
inline void readGameDataInput(const std::uint8_t* data, std::size_t size) {
  auto shipped = [](std::string_view document) {
    std::string name(document.substr(document.find('/') + 1));
    return base::readWholeFile(std::string(VELKAN_SOURCE_ASSETS) + "/config/" + name + ".json").value_or("");
  };
  static const std::vector<std::string> documents = [&] {
    std::vector<std::string> texts;
    for (std::string_view document : GameDataReader::kDocuments) texts.push_back(shipped(document));
    return texts;
  }();
  if (size == 0) return;
  const std::size_t chosen = data[0] % documents.size();
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  GameConfigData config;
  GameDataReader reader(config);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const bool read = reader.read(GameDataReader::kDocuments[i], i == chosen ? input : std::string_view(documents[i]));
    // A document that cannot be read says why.
    if (!read && !reader.error()) __builtin_trap();
    if (!read) break;
  }
}

// An even first byte reads the rest as a fighter file, an odd one as a stage
// file. A fighter that reads is looked up the way the simulation does.
inline void readFighterStageInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> problems;
  if (data[0] % 2 == 0) {
    std::optional<fight::FighterData> fighter = fight::FighterData::fromText(text, "fuzz", problems);
    if (!fighter && problems.empty()) __builtin_trap();  // a refused fighter says why
    if (fighter) {
      fighter->hasProjectile();
      for (const char* id : {"punch", "kick", "special", "super", "", "walk"}) {
        if ((fighter->moveIndex(id) >= 0) != (fighter->findMove(id) != nullptr)) __builtin_trap();
      }
    }
  } else {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return;
    if (!fight::StageData::fromJson(doc, "fuzz", problems) && problems.empty()) __builtin_trap();
  }
}

// A reply body, read with every rule for the keys the controllers ask for
// and for every member of its "user" object.
inline void readServerReplyInput(const std::uint8_t* data, std::size_t size) {
  auto readAll = [](const nlohmann::json* value) {
    ServerReply::asInt(value);
    ServerReply::asInt64(value);
    ServerReply::asText(value);
    ServerReply::asBool(value);
  };
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  ServerReply::trimmed(body);
  ServerReply reply(body);
  for (const char* key : {"ret", "uid", "did", "id_in_server", "time", "lver", "fu", "showrank", "user", ""}) {
    if (reply.hasKey(key) != (reply.member(key) != nullptr)) __builtin_trap();
    reply.getInt(key);
    reply.getInt64(key);
    reply.getText(key);
    reply.getBool(key);
    readAll(reply.member(key));
  }
  if (const nlohmann::json* user = reply.member("user"); user != nullptr && user->is_object()) {
    for (const auto& item : user->items()) readAll(&item.value());
  }
}

}  // namespace velkan::fuzz
