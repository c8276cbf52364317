#include "game/battle/fight_outcome.h"

#include "engine/app.h"
#include "fight/records/texts.h"

namespace velkan {

std::string FightOutcome::nextStarHint(std::int32_t bestStars) {
  switch (bestStars) {
    case 0:
      return fight::text("results.nextStar0");
    case 1:
      return fight::text("results.nextStar1");
    case 2:
      return fight::text("results.nextStar2");
    default:
      return "";
  }
}

LastFightOutcome& LastFightOutcome::getInstance() {
  return engine::App::current().singletons().get<LastFightOutcome>();
}

}  // namespace velkan
