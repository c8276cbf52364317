#pragma once
// ClipLibrary: every sound of the game, synthesized in code: the hit,
// block, whoosh and knock-out effects of the fights (one knock-out cry per
// hero, named by the hero's "deathSound"), the menu sounds (button, cursor,
// tick, game over, loss, new record and the small jingles), a looping menu
// theme and one looping theme per stage. registerAll() hands them to an
// engine::Audio, which synthesizes them in its mixer's format.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace frontend {

struct ClipSpec {
  std::string name;
  double lengthSeconds;
  engine::ClipSynthesizer synthesize;
};

class ClipLibrary {
 public:
  // Seconds of one pass of each looping theme.
  static constexpr double kThemeSeconds = 16.0;

  // Every clip; knock-out cries for each "deathSound" named by the fighters
  // in `assetsDir`/fighters (none when it is empty).
  static std::vector<ClipSpec> all(const std::filesystem::path& assetsDir);
  static void registerAll(engine::Audio& audio, const std::filesystem::path& assetsDir);
};

}  // namespace frontend
