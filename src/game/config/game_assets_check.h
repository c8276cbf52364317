// GameAssetsCheck: the whole of `velkan --check-data`: the game-data documents, the fighters
// and stages of the fighting framework, and the checks of one against the other. A fighters or
// stages folder without a single readable file is itself a problem, so that the checks
// against it are never skipped silently.
#pragma once

#include <filesystem>
#include <ostream>

namespace velkan {

class GameAssetsCheck {
 public:
  // Prints every problem (one line each, naming its file) and a closing line to `out`.
  // Returns the exit code: 0 when there is none, 1 otherwise.
  static int run(const std::filesystem::path& assetsDir, std::ostream& out);
};

}  // namespace velkan
