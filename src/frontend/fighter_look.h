#pragma once
// FighterLook: the colours and proportions one fighter is drawn with: the
// hero's palette from data (skin, hair, gi, belt, trim) with a costume's
// overrides applied, limb widths from the bone lengths, and a hair style
// picked from the hero's id, so every hero reads differently at a glance.

#include <string>

#include "engine/color.h"
#include "fight/sim/fighter_data.h"

namespace frontend {

enum class HairStyle { Short, Spiky, Ponytail, Bun, Long, Shaved };

struct FighterLook {
  engine::Color skin{216, 160, 102, 255};
  engine::Color hair{27, 27, 27, 255};
  engine::Color gi{242, 242, 242, 255};
  engine::Color belt{17, 17, 17, 255};
  engine::Color trim{178, 34, 34, 255};
  HairStyle hairStyle = HairStyle::Short;
  bool headband = false;
  float limbScale = 1.0f;  // thicker limbs for heavier builds

  // The look of `data`, wearing costume `costume` (-1: the base palette).
  static FighterLook of(const fight::FighterData& data, int costume = -1);
};

}  // namespace frontend
