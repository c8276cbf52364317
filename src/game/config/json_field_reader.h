// Reads the values of game-data documents by their lenient rules: a missing integer or number
// reads as 0, a missing text as empty, a missing array as empty, and numbers given as text are
// read as numbers. Every departure from the expected shape is recorded as a problem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/config/game_data_problem.h"

namespace velkan {

class JsonFieldReader {
 public:
  JsonFieldReader(std::string document, std::vector<GameDataProblem>& problems)
      : document_(std::move(document)), problems_(problems) {}

  // `where` names the object that holds the key, for the problem text.
  int32_t readInt(const nlohmann::json& obj, std::string_view key, const std::string& where, bool required = true);
  float readFloat(const nlohmann::json& value, const std::string& where);
  std::string readText(const nlohmann::json& obj, std::string_view key, const std::string& where, bool required = true);
  // The array under key, or an empty array (recorded as a problem when required).
  const nlohmann::json& readArray(const nlohmann::json& obj, std::string_view key, const std::string& where,
                                  bool required = true);
  bool has(const nlohmann::json& obj, std::string_view key) const;

  // An integer from any value: integers as they are, floats truncated, texts parsed.
  int32_t toInt(const nlohmann::json& value, const std::string& where);
  void problem(const std::string& where, std::string message);

 private:
  std::string document_;
  std::vector<GameDataProblem>& problems_;
};

}  // namespace velkan
