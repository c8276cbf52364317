// Checks every include of the source tree against the layer table.
//
// Usage: velkan-layer-check ROOT [TABLE]. TABLE defaults to ROOT/cmake/layers.txt.
// Prints one line per include that leaves what its layer may use, naming the
// file and line, the include, the layer it reaches and the rule, and one per
// source file under src/, server/ or apps/ that no layer owns, and exits 1;
// exits 0 with a summary line when every include keeps to the table.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
  std::string name;
  std::string folder;  // relative to the root, with '/' separators
  std::vector<std::string> uses;
  std::set<std::string> reach;  // itself and every layer reachable through uses
};

struct Table {
  std::vector<Layer> layers;
  std::vector<std::string> errors;
};

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

Table readTable(const fs::path& path) {
  Table table;
  std::ifstream in(path);
  if (!in) {
    table.errors.push_back(path.string() + ": cannot read the layer table");
    return table;
  }
  std::map<std::string, std::size_t> index;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    auto w = words(line);
    if (w.empty()) continue;
    const std::string where = path.string() + ":" + std::to_string(lineNo) + ": ";
    if (w.size() < 2) {
      table.errors.push_back(where + "a row needs NAME FOLDER [USES...]");
      continue;
    }
    Layer layer{w[0], w[1], {w.begin() + 2, w.end()}, {w[0]}};
    for (const auto& use : layer.uses) {
      auto it = index.find(use);
      if (it == index.end()) {
        table.errors.push_back(where + "layer " + layer.name + " uses " + use +
                               ", which is not a layer of an earlier row");
        continue;
      }
      const auto& reach = table.layers[it->second].reach;
      layer.reach.insert(reach.begin(), reach.end());
    }
    if (!index.emplace(layer.name, table.layers.size()).second)
      table.errors.push_back(where + "layer " + layer.name + " is named twice");
    table.layers.push_back(std::move(layer));
  }
  return table;
}

// The layer owning a path relative to the root: the longest matching folder.
const Layer* ownerOf(const Table& table, const std::string& rel) {
  const Layer* best = nullptr;
  for (const auto& layer : table.layers) {
    const auto& f = layer.folder;
    bool inside = rel.size() > f.size() && rel.compare(0, f.size(), f) == 0 && rel[f.size()] == '/';
    if (inside && (!best || f.size() > best->folder.size())) best = &layer;
  }
  return best;
}

// Where an include of the project's own header resolves: the include roots
// first (src/, the root), then - for a quoted include only - the including
// file's own folder. Nothing when it is not ours (a system or library
// header: <vector>, <nlohmann/json.hpp>).
std::optional<std::string> resolve(const fs::path& root, const fs::path& file, const std::string& inc, bool quoted) {
  std::vector<fs::path> bases{root / "src", root};
  if (quoted) bases.push_back(file.parent_path());
  for (const fs::path& base : bases) {
    fs::path candidate = (base / inc).lexically_normal();
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return fs::relative(candidate, root).generic_string();
  }
  return std::nullopt;
}

std::string joined(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

struct Counts {
  int files = 0, includes = 0, violations = 0;
};

void checkFile(const fs::path& root, const Table& table, const fs::path& file, const Layer& own,
               const std::string& tableName, Counts& counts) {
  // #include "x.h" and #include <x.h> alike: the form does not change the layer.
  static const std::regex kInclude(R"(^\s*#\s*include\s*(\"([^\"]+)\"|<([^>]+)>))");
  std::ifstream in(file);
  const std::string rel = fs::relative(file, root).generic_string();
  int lineNo = 0;
  ++counts.files;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    std::smatch m;
    if (!std::regex_search(line, m, kInclude)) continue;
    ++counts.includes;
    const bool quoted = m[2].matched;
    const std::string name = quoted ? m[2].str() : m[3].str();
    auto target = resolve(root, file, name, quoted);
    if (!target) continue;
    const Layer* to = ownerOf(table, *target);
    if (!to || own.reach.count(to->name)) continue;
    ++counts.violations;
    std::cout << rel << ":" << lineNo << ": includes " << m[1].str() << " of layer " << to->name << ", but layer "
              << own.name << " may include only " << joined(own.reach) << " (rule: " << tableName << ")\n";
  }
}

bool isSource(const fs::path& p) {
  const auto ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: velkan-layer-check ROOT [TABLE]\n";
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]).lexically_normal();
  const fs::path tablePath = argc == 3 ? fs::path(argv[2]) : root / "cmake" / "layers.txt";
  const Table table = readTable(tablePath);
  for (const auto& e : table.errors) std::cout << e << "\n";
  if (!table.errors.empty()) return 1;
  const std::string tableName = fs::relative(tablePath, root).generic_string();

  Counts counts;
  std::set<std::string> seen;
  for (const auto& layer : table.layers) {
    const fs::path dir = root / layer.folder;
    if (!fs::is_directory(dir)) {
      std::cout << tableName << ": layer " << layer.name << ": folder " << layer.folder << " does not exist\n";
      ++counts.violations;
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      const Layer* own = ownerOf(table, rel);
      if (own != &layer || !seen.insert(rel).second) continue;
      checkFile(root, table, entry.path(), *own, tableName, counts);
    }
  }
  // Every source file of the code folders belongs to a layer: a folder with
  // no row would be neither built nor checked.
  for (const char* top : {"src", "server", "apps"}) {
    const fs::path dir = root / top;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      if (ownerOf(table, rel)) continue;
      std::cout << rel << ": belongs to no layer (add its folder to " << tableName << ")\n";
      ++counts.violations;
    }
  }
  if (counts.violations) {
    std::cout << counts.violations << " problem(s) with the layer table\n";
    return 1;
  }
  std::cout << "layers: " << table.layers.size() << " layers, " << counts.files << " files, " << counts.includes
            << " includes, all within the layer table\n";
  return 0;
}
