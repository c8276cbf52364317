/*
 * Drives one simulation from a saved replay at a chosen speed. awake() builds the simulation and
 * restart() sets a cursor on it; after that fixedUpdate() and stepFrame() both move on through
 * advance(), which also watches the checksums. Without a simulation there is no cursor, so
 * finished() is true and playback does nothing.
 */
#include "game/battle/replay_player.h"

#include "engine/log.h"
#include "fight/main/fight_main.h"
#include "fight/records/character_info.h"
#include "fight/records/global_config.h"

namespace velkan {
namespace {

const fight::FighterData* fighterData(int id) {
  for (const auto& c : fight::FightMain::config().characters) {
    if (c && c->data && c->data->id == id) return c->data.get();
  }
  return nullptr;
}

const fight::StageData* stageData(int id) {
  for (const auto& s : fight::FightMain::config().stages) {
    if (s && s->data && s->data->id == id) return s->data.get();
  }
  return nullptr;
}

}  // namespace

ReplayPlayer* ReplayPlayer::instance = nullptr;

void ReplayPlayer::awake() {
  instance = this;
  const fight::FighterData* one = fighterData(replay_.fighter1);
  const fight::FighterData* two = fighterData(replay_.fighter2);
  const fight::StageData* stage = stageData(replay_.stage);
  if (!one || !two || !stage) {
    error_ = "replay: names a fighter or stage this game does not have";
    engine::Log::warning(error_);
    return;
  }
  sim_ = std::make_unique<fight::FightSim>(*one, *two, *stage);
  restart();
}

void ReplayPlayer::onDestroy() {
  if (instance == this) instance = nullptr;
}

void ReplayPlayer::restart() {
  if (!sim_) return;
  // The old cursor is destroyed before the next one is built on the same simulation, so two never
  // share it.
  cursor_.reset();
  cursor_ = std::make_unique<fight::Replay::Cursor>(replay_, *sim_);
  owed_ = 0.0;
}

void ReplayPlayer::advance() {
  if (!cursor_ || !cursor_->stepOnce()) return;
  // The first mismatch is kept across restart(), so a replay that differs is logged once and not
  // on each run.
  if (!firstMismatch_ && !cursor_->lastStepAgrees()) {
    firstMismatch_ = cursor_->stepIndex();
    engine::Log::warning("replay desync: the checksums first differ after step " + std::to_string(*firstMismatch_));
  }
  if (cursor_->finished()) cursor_->finish();
}

void ReplayPlayer::fixedUpdate() {
  if (paused_ || finished()) return;
  // At speed 0.25 a step falls due on every fourth call; at 4.0 four steps run in one call, ending
  // early if the replay does.
  owed_ += speed();
  while (owed_ >= 1.0 && !finished()) {
    owed_ -= 1.0;
    advance();
  }
}

void ReplayPlayer::stepFrame() {
  paused_ = true;
  // Goes past fixedUpdate(), whose pause check would otherwise hold this step back.
  advance();
}

void ReplayPlayer::faster() {
  if (speed_ + 1 < std::size(kSpeeds)) ++speed_;
}

void ReplayPlayer::slower() {
  if (speed_ > 0) --speed_;
}

}  // namespace velkan
