#pragma once
// AutoplayPlayer: a scripted player for `velkan --autoplay story|free`. It
// taps the menus' buttons by name through the UI input dispatcher, as a
// person would, waiting for every fade: story: Story, the first unlocked
// level not yet won (else the last unlocked one; it swipes the chapter pager
// to reach it), Fight, on the booster screen a booster it owns or can buy
// with its gems, then Fight; free: Training, Fight once the stored choices
// are applied. The fight itself is played by the battle's autopilot (player
// 1 through its human input; revive offers, paid with gems when it has
// them, and ads). After the result it takes the map back to the main menu,
// where it first claims every achievement tier it can (achievements screen)
// and watches the shop's rewarded ad once (shop screen). Each finished fight
// prints one JSON line:
//   {"event":"fight_end","mode":"story","level":101,"winner":1,"stars":3,"rounds_won":[2,0],"steps":5412}
// After K fights it prints what the currency ledger says (LedgerSummary:
// gems earned and spent, the balance, whether every row verifies), after
// the fight count the steps simulated in all its fights ("fight_steps") and
// the levels the database holds as passed ("levels_passed"), and quits the
// app from the main menu. Put it on a root made
// before the menu scene loads; it survives scene loads.

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace fight {
struct CharacterInfo;
}

namespace velkan {

class VelkanBattle;
class BoosterScreen;

class AutoplayPlayer : public engine::Component {
 public:
  enum class Mode { Story, Free };
  // Real seconds a screen is left alone before the player taps on it.
  static constexpr double kThinkSeconds = 0.4;

  AutoplayPlayer(Mode mode, int fights, std::ostream& out);

  // "story" or "free"; nullopt-like false for anything else.
  static bool parseMode(const std::string& text, Mode& mode);

  int fightsDone() const { return fightsDone_; }
  // The level the story player goes for now (0 when none is unlocked).
  static std::int32_t nextStoryLevel();

 protected:
  void awake() override;
  void update() override;

 private:
  void watchBattle();
  void onGameEnds(fight::CharacterInfo* winner);
  bool actOnScreen();
  bool chooseLevel();
  bool onMainMenu();
  bool onAchievements();
  bool onShop();
  bool onBoosters(BoosterScreen& screen);
  bool dialogUp();
  // The closing line: the ledger's summary.
  void reportLedger();
  // Levels stored as passed (the rows of t_level).
  static std::int64_t levelsPassedStored();
  // A tier of an achievement can be claimed now and was not tapped already:
  // a claim that fails (a full disk) leaves its tier claimable, and tapping
  // it again every frame would never end the run.
  bool claimPending() const;
  bool claimTried(int type, int tier) const;

  Mode mode_;
  int fights_;
  std::ostream& out_;
  int fightsDone_ = 0;
  std::uint64_t fightSteps_ = 0;  // fixed steps simulated in the fights played
  // The driver whose end is awaited (a handle: a new driver may reuse the address).
  engine::Handle<VelkanBattle> watched_;
  std::uint64_t beginStep_ = 0;
  const void* lastScreen_ = nullptr;
  double screenSince_ = 0.0;
  double lastActionAt_ = -1.0;
  // Since the last fight: the shop was visited, its ad watched; a booster
  // was tried on the booster screen of this fight.
  bool shopVisited_ = true;  // nothing to do there before the first fight
  bool shopAdWatched_ = false;
  bool boosterTried_ = false;
  // The (type, tier) pairs tapped on the achievements screen.
  std::set<std::pair<int, int>> claimsTapped_;
};

}  // namespace velkan
