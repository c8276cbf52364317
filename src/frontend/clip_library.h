#pragma once
// ClipLibrary: every sound of the game, synthesized in code: the hit,
// block, whoosh and knock-out effects of the fights (one knock-out cry per
// hero, named by the hero's "deathSound"), the menu sounds (button, cursor,
// tick, game over, loss, new record and the small jingles), a looping menu
// theme and one looping theme per stage, each whole bars long and without a
// seam where its end meets its start. registerAll() hands them to an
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
  // Bars of one pass of each looping theme (its length follows its tempo).
  static constexpr int kThemeBars = 8;
  // Names of the looping themes.
  static bool isTheme(const std::string& name) { return name == "music_home" || name.rfind("stage_", 0) == 0; }

  // Every clip; knock-out cries for each "deathSound" named by the fighters
  // in `assetsDir`/fighters (none when it is empty).
  static std::vector<ClipSpec> all(const std::filesystem::path& assetsDir);
  static void registerAll(engine::Audio& audio, const std::filesystem::path& assetsDir);
};

}  // namespace frontend
