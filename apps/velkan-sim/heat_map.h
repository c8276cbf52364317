#pragma once
// HeatMap: the win-rate table drawn as a PNG: one cell per pairing (row:
// player 1's hero, column: player 2's), coloured from red (player 1 loses
// every fight) through white (even) to blue (player 1 wins every fight),
// with the rate in percent in each cell and the hero names along both
// edges.

#include <filesystem>
#include <string>
#include <vector>

namespace velkan_sim {

class HeatMap {
 public:
  // Writes the PNG; false with `error` set when it could not be drawn or written.
  static bool write(const std::filesystem::path& file, const std::vector<std::string>& heroes,
                    const std::vector<std::vector<double>>& winRates, const std::string& title, std::string& error);
};

}  // namespace velkan_sim
