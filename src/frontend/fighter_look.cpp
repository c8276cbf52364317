/*
 * Resolves a fighter's data into drawing values, with one lambda serving the five colour keys.
 */
#include "frontend/fighter_look.h"

#include <algorithm>

#include "frontend/paint.h"

namespace frontend {

FighterLook FighterLook::of(const fight::FighterData& data, int costume) {
  FighterLook look;
  auto colour = [&](const char* key, engine::Color fallback) {
    engine::Color c = fallback;
    // The costume is looked up after the palette and so wins; a key found in neither keeps the
    // FighterLook default.
    if (auto it = data.palette.find(key); it != data.palette.end()) c = paint::parseOr(it->second, c);
    if (costume >= 0 && costume < static_cast<int>(data.costumes.size())) {
      const auto& over = data.costumes[static_cast<std::size_t>(costume)].colors;
      if (auto it = over.find(key); it != over.end()) c = paint::parseOr(it->second, c);
    }
    return c;
  };
  look.skin = colour("skin", look.skin);
  look.hair = colour("hair", look.hair);
  look.gi = colour("gi", look.gi);
  look.belt = colour("belt", look.belt);
  look.trim = colour("trim", look.trim);
  static constexpr HairStyle kStyles[] = {HairStyle::Spiky, HairStyle::Ponytail, HairStyle::Shaved, HairStyle::Bun,
                                          HairStyle::Short, HairStyle::Long,     HairStyle::Spiky,  HairStyle::Long};
  // Ids wrap after eight: 1 and 9 both give Spiky. Ids below 1 use the first entry.
  look.hairStyle = kStyles[static_cast<std::size_t>(std::max(0, data.id - 1)) % std::size(kStyles)];
  look.headband = data.id % 3 == 1;
  // A torso of 58 gives scale 1; 87 would give 1.5 and is held at 1.25.
  look.limbScale = std::clamp(data.bones.torso.toFloat() / 58.0f, 0.85f, 1.25f);
  return look;
}

}  // namespace frontend
