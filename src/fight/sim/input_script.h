// InputScript: a scripted player read from a text file, one line per run of
// steps:
//
//   COUNT DIRECTION BUTTONS     # comment
//   12 6 -                      walk forward for 12 steps
//   1 2 lk                      a crouching light kick
//   3 5 lp+hp                   both punches for 3 steps
//
// DIRECTION is a numpad digit relative to the player's facing (6 toward the
// opponent, 4 away, 2 down, 1 down-back, 3 down-forward, 5 neutral, 8 up, 7
// up-back, 9 up-forward); BUTTONS is "-" or a "+"-joined set of lp hp lk hk
// sp. Blank lines and everything after "#" are ignored. When the last line
// has run, the script starts again from its first. A plain value: the
// position in the script is part of it, so copying it saves the player.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fight/sim/input_command.h"

namespace fight {

class InputScript {
 public:
  // One line of the script: COUNT steps of one command (in fighter terms:
  // x +1 is forward).
  struct Run {
    std::uint32_t count = 1;
    std::int8_t forward = 0;
    std::int8_t y = 0;
    std::uint8_t buttons = 0;
  };

  // Parses `text`; a malformed line appends "SOURCE:LINE: what" to
  // `problems` and gives nullopt. A script with no run is an error too.
  static std::optional<InputScript> parse(std::string_view text, std::string_view source,
                                          std::vector<std::string>& problems);
  static std::optional<InputScript> load(const std::filesystem::path& file, std::vector<std::string>& problems);

  // The next step's command for a fighter facing `facing` (+1 right, -1
  // left), screen-relative as the simulation takes it.
  InputCommand next(int facing);
  // Back to the first step of the first line.
  void rewind();

  const std::vector<Run>& runs() const { return runs_; }

 private:
  std::vector<Run> runs_;
  std::size_t line_ = 0;
  std::uint32_t stepInLine_ = 0;
};

}  // namespace fight
