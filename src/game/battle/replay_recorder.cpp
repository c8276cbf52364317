/*
 * Listens for the end of the battle and turns the session's recording into an archived file. The
 * description is filled in first, while the fight's globals are still there to read, and a
 * background job then writes the finished copy. Discarding before the end event turns the save
 * into a no-op.
 */
#include "game/battle/replay_recorder.h"

#include "engine/app.h"
#include "engine/date_time.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/storage_sync.h"
#include "engine/time.h"
#include "fight/main/fight_main.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/records/global_config.h"
#include "fight/session/fight_session.h"
#include "fight/session/fighter_controller.h"
#include "game/battle/replay_archive.h"
#include "game/battle/velkan_battle.h"

namespace velkan {
namespace {

// These words are stored in the replay's description, so changing one makes new files differ from
// those already saved. Other modes are stored as "none".
const char* modeName(fight::GameMode mode) {
  switch (mode) {
    case fight::GameMode::StoryMode:
      return "story";
    case fight::GameMode::VersusMode:
      return "versus";
    case fight::GameMode::TrainingRoom:
      return "free";
    case fight::GameMode::NetworkGame:
      return "network";
    default:
      return "none";
  }
}

std::string nameOf(const std::shared_ptr<fight::CharacterInfo>& character) {
  return character ? character->characterName : std::string();
}

}  // namespace

void ReplayRecorder::start() {
  VelkanBattle* battle = VelkanBattle::instance;
  if (battle == nullptr) return;
  // The callback holds a handle, not a raw pointer, so an end event that arrives after this
  // component is gone finds null and saves nothing.
  engine::Handle<ReplayRecorder> self(this);
  battle->OnGameEnds.add([self](fight::CharacterInfo* winner, fight::CharacterInfo*) {
    if (ReplayRecorder* recorder = self.get()) recorder->save(winner);
  });
}

std::optional<fight::Replay> ReplayRecorder::currentReplay(const fight::CharacterInfo* winner) {
  fight::FightGlobals& g = fight::FightMain::globals();
  if (!g.session) return std::nullopt;
  fight::Replay replay = g.session->replay();
  // Hashes the simulation as it stands at this call, so the checksum belongs to the steps recorded
  // up to now.
  replay.finalHash = g.session->sim().hash();
  fight::ReplayInfo& info = replay.info;
  info.fighter1Name = nameOf(g.config.player1Character);
  info.fighter2Name = nameOf(g.config.player2Character);
  info.stageName = g.config.selectedStage ? g.config.selectedStage->stageName : std::string();
  info.date = engine::Time::localNow().format();
  info.mode = modeName(g.gameMode);
  // 0 means that no winner was given; otherwise it is the player's number.
  info.winner = winner ? winner->playerNum : 0;
  info.player2Human = !fight::FightMain::isCPU(2);
  if (const VelkanBattle* battle = VelkanBattle::instance) {
    // The level is stored only for story fights and is 0 in other modes.
    info.level = g.gameMode == fight::GameMode::StoryMode ? battle->levelCode : 0;
    info.revives = battle->reviveNum;
    // The rounds the HUD counts: a revive takes one back from the opponent,
    // so the winner always has the most (the per-round list keeps the
    // rounds lost before a revive and would not).
    for (int player = 1; player <= 2; ++player) {
      // Players count from 1 and roundsWon from 0. A missing fighter leaves its entry untouched.
      if (const fight::FighterController* f = battle->GetFighter(player)) info.roundsWon[player - 1] = f->wonRounds();
    }
  }
  return replay;
}

void ReplayRecorder::discard() { discarded_ = true; }

void ReplayRecorder::save(const fight::CharacterInfo* winner) {
  // The flag is not cleared again here, so one discard holds for the rest of this component's
  // life.
  if (discarded_) return;
  std::optional<fight::Replay> replay = currentReplay(winner);
  if (!replay) return;
  // The job owns its copies: the scene may be gone before it runs.
  app().backgroundJobs().post([dataDir = app().dataDir(), replay = std::move(*replay)] {
    std::string error;
    // The file name is made from the same date that the description carries.
    if (auto file = ReplayArchive(dataDir).save(replay, replay.info.date, error)) {
      engine::Log::info("Replay saved: " + file->string());
      // Reported only once a file has been written, so a failed save announces no change.
      engine::StorageSync::changed();
    } else {
      engine::Log::warning(error);
    }
  });
}

}  // namespace velkan
