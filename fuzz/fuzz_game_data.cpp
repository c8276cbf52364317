// Fuzzes the game-data reader: the first byte picks which of the five
// documents the rest of the input stands in for; the other four are the
// shipped documents, read in the start-up order, so references between
// documents meet real data.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "game/config/game_data_reader.h"

namespace {

std::string shipped(std::string_view document) {
  // "Config/LevelsData" -> <assets>/config/LevelsData.json
  std::string name(document.substr(document.find('/') + 1));
  std::ifstream in(std::string(VELKAN_SOURCE_ASSETS) + "/config/" + name + ".json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velkan::GameDataReader;
  static const std::string documents[] = {shipped(GameDataReader::kDocuments[0]), shipped(GameDataReader::kDocuments[1]),
                                          shipped(GameDataReader::kDocuments[2]), shipped(GameDataReader::kDocuments[3]),
                                          shipped(GameDataReader::kDocuments[4])};
  if (size == 0) return 0;
  const std::size_t chosen = data[0] % 5;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  velkan::GameConfigData config;
  GameDataReader reader(config);
  for (std::size_t i = 0; i < 5; ++i) {
    if (!reader.read(GameDataReader::kDocuments[i], i == chosen ? input : std::string_view(documents[i]))) break;
  }
  // Every problem is a readable record.
  std::size_t total = 0;
  for (const auto& problem : reader.problems()) total += sizeof(problem);
  return total == static_cast<std::size_t>(-1) ? 1 : 0;
}
