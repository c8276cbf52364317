// PoseLibrary: the poses every fighter knows without naming them in its
// data (guard, punches, kicks, crouch, jump, hit, block, down, victory, ...)
// and the default key poses of each basic move. A fighter's own "poses"
// replace or add to these by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fight/sim/fighter_data.h"
#include "fight/sim/skeleton.h"

namespace fight {

class PoseLibrary {
 public:
  static const std::map<std::string, Pose>& builtin();
  // The default animation of a basic move: key poses, cycle length, loop.
  static BasicAnimation basicDefault(BasicMove move, const FighterData& fighter);
};

}  // namespace fight
