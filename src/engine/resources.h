// Resources: the packaged text resources under the assets folder. A resource
// name is a folder and a file name without extension: "Config/LevelsData" is
// `<assets>/config/LevelsData.json` (folders lower-cased, ".json" added).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
 public:
  explicit Resources(std::filesystem::path assetsDir);

  // `override` (--assets) when given, else $VELKAN_ASSETS_DIR, else the
  // installed assets next to the running program (installedAssetsDir),
  // else the source tree's assets folder (a run from the build tree).
  static std::filesystem::path resolveAssetsDir(const std::optional<std::filesystem::path>& override);
  // The assets an installation keeps beside its programs:
  // <program's folder>/../share/velkan/assets (as the install rules lay
  // it out); empty when that folder does not exist.
  static std::filesystem::path installedAssetsDir();

  const std::filesystem::path& assetsDir() const { return assetsDir_; }

  // The file a name maps to; none (with a warning) for a name that is
  // empty, absolute or contains "..".
  std::optional<std::filesystem::path> pathOf(std::string_view name) const;
  // The whole text; none (with an error line) when it cannot be read.
  std::optional<std::string> loadText(std::string_view name) const;
  // Resource names of the .json files directly in `folder`, sorted, each
  // usable with loadText: list("fighters") gives "fighters/<stem>", ...
  std::vector<std::string> list(std::string_view folder) const;

 private:
  std::filesystem::path assetsDir_;
};

}  // namespace engine
