/*
 * Words the next-star hint from a level's best star count and gives access to the App's stored
 * outcome.
 */
#include "game/battle/fight_outcome.h"

#include "engine/app.h"

namespace velkan {

std::string FightOutcome::nextStarHint(std::int32_t bestStars) {
  switch (bestStars) {
    case 0:
      return "Next star: win the fight";
    case 1:
      return "Next star: win without losing a round, or win every round with half your life";
    case 2:
      return "Next star: win every round, each with at least half your life";
    // Besides 3, any count outside 0 to 2 ends here.
    default:
      return "";
  }
}

LastFightOutcome& LastFightOutcome::getInstance() {
  return engine::App::current().singletons().get<LastFightOutcome>();
}

}  // namespace velkan
