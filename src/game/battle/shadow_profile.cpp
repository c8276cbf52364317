/*
 * Plays saved fights through the simulation again and counts what player 1 does in them.
 * fromArchive gathers the readable replays, train picks the hero and hands the replays to learn,
 * and learn steps a fresh simulation, showing each new state to the opponent model and to a
 * MoveWatcher. The counts land in the one profile that is passed along, so they add up over
 * replays, while the watcher's jump state lasts for a single replay.
 */
#include "game/battle/shadow_profile.h"

#include <map>

#include "fight/sim/fight_sim.h"
#include "game/battle/replay_archive.h"

namespace velkan {
namespace {

bool startsMove(const fight::FighterState& before, const fight::FighterState& after) {
  if (after.mode != fight::FighterMode::Attack || after.move < 0) return false;
  // A move repeated back to back shows only in its step falling: move 4 at step 18 and then at
  // step 0 is a new start, at step 19 it is the same one.
  return before.mode != fight::FighterMode::Attack || before.move != after.move || after.moveStep < before.moveStep;
}

void tally(std::vector<std::uint32_t>& counts, std::size_t moves, int index) {
  // A table is sized on its first count, so an empty one means that nothing of its kind was seen.
  if (counts.size() < moves) counts.resize(moves, 0);
  ++counts[static_cast<std::size_t>(index)];
}

// What player 1 began between two states, into the profile's move and jump
// tables (the opponent model watches separately).
class MoveWatcher {
 public:
  MoveWatcher(ShadowProfile& profile, const fight::FighterData& data) : profile_(profile), data_(data) {}

  void watch(const fight::FighterState& before, const fight::FighterState& after) {
    if (before.mode == fight::FighterMode::JumpStart && after.mode != fight::FighterMode::JumpStart) {
      // Forward means that speed and facing have the same sign. Zero speed is ruled out first, or
      // a straight jump facing left would pass as forward (false == false).
      const bool forward = after.vx.raw() != 0 && (after.vx.raw() > 0) == (after.facing > 0);
      jump_ = forward ? &profile_.jumpForward : &profile_.jumpOther;
      ++jump_->jumps;
      jumpSteps_ = 0;
    }
    // The step of leaving the ground counts too, so a blow begun on it has a delay of 1.
    if (jump_ != nullptr) ++jumpSteps_;
    if (after.grounded() && after.mode != fight::FighterMode::JumpStart) jump_ = nullptr;
    if (!startsMove(before, after)) return;
    const fight::Move& m = data_.moves[static_cast<std::size_t>(after.move)];
    if (m.input.stance == fight::MoveStance::Air && !m.input.special) {
      // A second air normal in one jump ends here and enters no table.
      if (jump_ == nullptr) return;
      ++jump_->blows;
      jump_->delaySum += static_cast<std::uint32_t>(jumpSteps_);
      tally(jump_->airMoves, data_.moves.size(), after.move);
      jump_ = nullptr;  // one blow per jump
      return;
    }
    const auto kind = static_cast<std::size_t>(fight::OpponentModel::actionOfMove(data_, after.move));
    tally(profile_.moves[kind], data_.moves.size(), after.move);
  }

 private:
  ShadowProfile& profile_;
  const fight::FighterData& data_;
  ShadowJumpHabit* jump_ = nullptr;
  int jumpSteps_ = 0;
};

}  // namespace

bool ShadowTrainer::usable(const fight::Replay& r, const fight::Roster& roster) {
  return r.info.mode != "training" && !r.steps.empty() && roster.fighter(r.fighter1) != nullptr &&
         roster.fighter(r.fighter2) != nullptr && roster.stage(r.stage) != nullptr;
}

int ShadowTrainer::mostUsedHero(std::span<const fight::Replay> replays, const fight::Roster& roster) {
  std::map<int, std::pair<int, std::size_t>> uses;  // hero -> {fights, newest index}
  const std::size_t n = std::min(replays.size(), kReplays);
  for (std::size_t i = 0; i < n; ++i) {
    if (!usable(replays[i], roster)) continue;
    // The index is stored only when a hero is first met; with the newest replay first, that is his
    // latest fight.
    auto [it, fresh] = uses.try_emplace(replays[i].fighter1, 0, i);
    ++it->second.first;
  }
  int best = 0;
  std::pair<int, std::size_t> bestUse{0, 0};
  for (const auto& [hero, use] : uses) {
    // With heroes 3 and 7 at four fights each, first met at 5 and 2, hero 7 wins because 2 is
    // nearer the newest.
    if (use.first > bestUse.first || (use.first == bestUse.first && use.second < bestUse.second)) {
      best = hero;
      bestUse = use;
    }
  }
  return best;
}

bool ShadowTrainer::learn(ShadowProfile& profile, const fight::Replay& replay, const fight::Roster& roster) {
  if (!usable(replay, roster) || replay.fighter1 != profile.hero) return false;
  const fight::FighterData& one = *roster.fighter(replay.fighter1);
  fight::FightSim sim(one, *roster.fighter(replay.fighter2), *roster.stage(replay.stage));
  fight::Replay::Cursor cursor(replay, sim);
  MoveWatcher moves(profile, one);
  profile.model.restartWatch();
  profile.model.watch(sim.state(), one, 1);
  fight::FighterState before = sim.fighter(1);
  while (cursor.stepOnce()) {
    profile.model.watch(sim.state(), one, 1);
    moves.watch(before, sim.fighter(1));
    before = sim.fighter(1);
  }
  ++profile.replays;
  return true;
}

std::optional<ShadowProfile> ShadowTrainer::train(std::span<const fight::Replay> replays, const fight::Roster& roster) {
  const int hero = mostUsedHero(replays, roster);
  if (hero == 0) return std::nullopt;
  ShadowProfile profile;
  profile.hero = hero;
  // The same window as in mostUsedHero; learn itself passes over the replays of other heroes.
  const std::size_t n = std::min(replays.size(), kReplays);
  // Oldest first, so the newest habits weigh most once old counts fade.
  for (std::size_t i = n; i-- > 0;) learn(profile, replays[i], roster);
  return profile;
}

std::optional<ShadowProfile> ShadowTrainer::fromArchive(const ReplayArchive& archive, const fight::Roster& roster) {
  std::vector<fight::Replay> replays;
  for (ReplayArchive::Entry& e : archive.list()) {
    // The limit counts readable replays, so one that usable later refuses still takes a place.
    if (e.replay) replays.push_back(std::move(*e.replay));
    if (replays.size() == kReplays) break;
  }
  return train(replays, roster);
}

}  // namespace velkan
