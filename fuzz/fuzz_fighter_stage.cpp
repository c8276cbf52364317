// Fuzzes the fighter and stage readers: an even first byte reads the rest of
// the input as a fighter file, an odd one as a stage file. A fighter that
// reads is looked up the way the simulation looks it up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fight/fighter_data.h"
#include "fight/stage_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> problems;
  if (data[0] % 2 == 0) {
    std::optional<fight::FighterData> fighter = fight::FighterData::fromText(text, "fuzz", problems);
    if (fighter) {
      fighter->hasProjectile();
      for (const char* id : {"punch", "kick", "special", "super", "", "walk"}) {
        const int index = fighter->moveIndex(id);
        const fight::Move* move = fighter->findMove(id);
        if ((index >= 0) != (move != nullptr)) __builtin_trap();
      }
    }
  } else {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_discarded()) fight::StageData::fromJson(doc, "fuzz", problems);
  }
  return 0;
}
