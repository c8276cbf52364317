#pragma once
// FightResultKeeper: a long-lived component (it survives scene loads) that
// finishes the fight results a database error left waiting
// (FightResultStore): every kRetrySeconds of real time while any waits, and
// tells the player once they are stored.

#include "engine/component.h"

namespace velkan {

class FightResultKeeper : public engine::Component {
 public:
  static FightResultKeeper* instance;
  static constexpr double kRetrySeconds = 2.0;
  static constexpr const char* kStoredMessage = "The last fight's result is saved";

 protected:
  void awake() override;
  void update() override;

 private:
  double lastTry_ = 0.0;
};

}  // namespace velkan
