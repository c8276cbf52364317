/*
 * Replays the recorded steps without a screen and reports how the result compares with the file.
 * run() checks that the fighters and stage exist, plays to the end while noting the first
 * differing checksum, and then judges the final one. toJson() derives the status word from the
 * same report.
 */
#include "game/battle/replay_check.h"

#include "fight/sim/fight_sim.h"

namespace velkan {

nlohmann::ordered_json ReplayCheckReport::toJson() const {
  nlohmann::ordered_json j;
  // An unknown fighter or stage leaves steps at 0, so it reads as "error" even though the stored
  // hash differs from the replayed 0.
  j["replay"] = ok ? "ok" : (firstMismatch || (steps > 0 && storedHash != replayedHash) ? "mismatch" : "error");
  j["steps"] = steps;
  // Written as text because many JSON readers hold numbers as doubles, which are exact only up to
  // 2^53.
  j["stored_hash"] = std::to_string(storedHash);
  j["replayed_hash"] = std::to_string(replayedHash);
  if (firstMismatch) j["first_mismatch_step"] = *firstMismatch;
  if (!message.empty()) j["message"] = message;
  return j;
}

ReplayCheckReport ReplayCheck::run(const fight::Replay& replay, const fight::Roster& roster) {
  ReplayCheckReport report;
  report.storedHash = replay.finalHash;
  const fight::FighterData* one = roster.fighter(replay.fighter1);
  const fight::FighterData* two = roster.fighter(replay.fighter2);
  const fight::StageData* stage = roster.stage(replay.stage);
  if (!one || !two || !stage) {
    report.message = "replay: names a fighter or stage this game does not have (fighters " +
                     std::to_string(replay.fighter1) + " and " + std::to_string(replay.fighter2) + ", stage " +
                     std::to_string(replay.stage) + ")";
    return report;
  }
  fight::FightSim sim(*one, *two, *stage);
  fight::Replay::Cursor cursor(replay, sim);
  while (cursor.stepOnce()) {
    // Playing goes on after a mismatch, so the step count and the replayed hash still cover the
    // whole replay.
    if (!report.firstMismatch && !cursor.lastStepAgrees()) report.firstMismatch = cursor.stepIndex();
  }
  cursor.finish();
  report.steps = cursor.stepIndex();
  report.replayedHash = sim.hash();
  if (report.firstMismatch) {
    report.message = "replay desync: the checksums first differ after step " + std::to_string(*report.firstMismatch) +
                     " of " + std::to_string(report.steps);
    // The divergence itself lies in the steps since the last checksum.
    if (replay.hashSpacing() > 1) report.message += " (checked every " + std::to_string(replay.hashSpacing()) + " steps)";
    return report;
  }
  // A stored hash of 0 skips this comparison, and the replay passes on its step checksums alone.
  if (replay.finalHash != 0 && report.replayedHash != replay.finalHash) {
    report.message = "replay desync: the final checksum is " + std::to_string(report.replayedHash) +
                     ", the file says " + std::to_string(replay.finalHash);
    return report;
  }
  report.ok = true;
  return report;
}

}  // namespace velkan
