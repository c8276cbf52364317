// What can go wrong in a game-data document: a problem in one place that reading survives
// (a missing key read as its default, a value of the wrong kind), or an error that makes the
// document unreadable (not JSON, not an object, absent).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velkan {

struct GameDataProblem {
  std::string document;  // resource name, e.g. "Config/LevelsData"
  std::string where;     // JSON path inside the document, e.g. "LevelData[2].levels[0]"
  std::string message;

  // "where: message", or the message alone when the problem concerns the whole document.
  std::string text() const { return where.empty() ? message : where + ": " + message; }
};

// The JSON path of element i of the array at base: "LevelData[2]".
inline std::string jsonPathAt(std::string_view base, std::size_t i) {
  return std::string(base) + "[" + std::to_string(i) + "]";
}

struct GameDataError {
  std::string document;
  std::size_t byte = 0;  // parser position of the fault (0 when the document is absent)
  std::string message;
};

}  // namespace velkan
