#pragma once
// RosterArt: what the menus show of the framework's fighter roster and
// stage list: a hero's display name and portraits (hero id k is roster
// element k - 1) and a stage's name and picture (0-based stage index). A
// hero or stage outside the lists still gets the texture name of its id, so
// a picture is never left without a name.

#include <string>

namespace velkan {

class RosterArt {
 public:
  RosterArt() = delete;

  static std::string heroName(int heroId);
  static std::string portraitSmall(int heroId);
  static std::string portraitBig(int heroId);
  static int stageCount();
  static std::string stageName(int stageIndex);
  static std::string stageScreenshot(int stageIndex);
};

}  // namespace velkan
