/*
 * Maps slash-separated names to .json files below one assets folder, then reads or lists them.
 * pathOf and list both check names with splitName and lower-case the folder parts, and loadText
 * builds on pathOf. The folder is fixed at construction; resolveAssetsDir can pick it beforehand.
 */
#include "engine/resources.h"
#include "base/whole_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log.h"
#include "velkan_build_paths.h"

namespace engine {
namespace {

std::string lowerCase(std::string_view text) {
  std::string out(text);
  // The unsigned char cast is needed because tolower is undefined for negative values other than
  // EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Splits "A/B/C" into its parts; none for a name that could leave the
// assets folder or is not a plain relative name.
std::optional<std::vector<std::string_view>> splitName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The bound includes size so that a trailing slash is caught: for "A/" start becomes 2, equal to
  // the size, and the empty last part rejects the name.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

}  // namespace

Resources::Resources(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

std::filesystem::path Resources::installedAssetsDir() {
  std::error_code ec;
  // On Linux this link names the running executable; where it cannot be read, ec is set and the
  // result is empty.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  const std::filesystem::path dir = (exe.parent_path() / VELKAN_INSTALLED_ASSETS).lexically_normal();
  if (!std::filesystem::is_directory(dir, ec)) return {};
  return dir;
}

std::filesystem::path Resources::resolveAssetsDir(const std::optional<std::filesystem::path>& override) {
  // An empty override counts as not given, as does an empty environment variable below. Neither
  // choice is checked for existence here.
  if (override && !override->empty()) return *override;
  if (const char* dir = std::getenv("VELKAN_ASSETS_DIR"); dir && *dir) return dir;
  if (std::filesystem::path installed = installedAssetsDir(); !installed.empty()) return installed;
  return VELKAN_SOURCE_ASSETS;
}

std::optional<std::filesystem::path> Resources::pathOf(std::string_view name) const {
  const auto parts = splitName(name);
  if (!parts) {
    Log::warning("Resources: invalid resource name \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  std::filesystem::path path = assetsDir_;
  for (std::size_t i = 0; i + 1 < parts->size(); ++i) path /= lowerCase((*parts)[i]);
  // The suffix is appended, not substituted, so "a.b" becomes "a.b.json". The file name keeps its
  // case, unlike its folders.
  path /= std::string(parts->back()) + ".json";
  return path;
}

std::optional<std::string> Resources::loadText(std::string_view name) const {
  const auto path = pathOf(name);
  if (!path) return std::nullopt;
  std::optional<std::string> text = base::readWholeFile(*path);
  if (!text) Log::error("Resources: cannot read text resource \"" + std::string(name) + "\" (" + path->string() + ")");
  return text;
}

std::vector<std::string> Resources::list(std::string_view folder) const {
  std::vector<std::string> names;
  const auto parts = splitName(folder);
  if (!parts) {
    Log::warning("Resources: invalid resource folder \"" + std::string(folder) + "\"");
    return names;
  }
  std::filesystem::path dir = assetsDir_;
  for (std::string_view part : *parts) dir /= lowerCase(part);
  std::error_code ec;
  // A folder that cannot be opened sets ec and gives an empty list without a log line.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    names.push_back(std::string(folder) + "/" + it->path().stem().string());
  }
  // Directory iteration order is unspecified; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
