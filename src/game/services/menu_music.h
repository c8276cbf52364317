#pragma once
// MenuMusic: part of the menu scene. When the menus open (at start-up and
// on every return from a fight) it puts the home theme on the sound
// controller's music channel, looping; the music switch still decides
// whether it is heard.

#include "engine/component.h"

namespace velkan {

class MenuMusic : public engine::Component {
 protected:
  void start() override;
};

}  // namespace velkan
