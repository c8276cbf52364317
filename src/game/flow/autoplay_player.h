#pragma once
// AutoplayPlayer: a scripted player for `velkan --autoplay story|free`. It
// taps the menus' buttons by name through the UI input dispatcher, as a
// person would, waiting for every fade: story: Story, the first unlocked
// level not yet won (else the last unlocked one; it swipes the chapter pager
// to reach it), Fight, Fight on the booster screen; free: Training, Fight
// once the stored choices are applied. The fight itself is played by the
// battle's autopilot (player 1 through its human input; revive offers and
// ads). After the result it returns to the main menu. Each finished fight
// prints one JSON line:
//   {"event":"fight_end","mode":"story","level":101,"winner":1,"stars":3,"rounds_won":[2,0],"steps":5412}
// After K fights it quits the app from the main menu. Put it on a root made
// before the menu scene loads; it survives scene loads.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace fight {
struct CharacterInfo;
}

namespace velkan {

class VelkanBattle;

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

  Mode mode_;
  int fights_;
  std::ostream& out_;
  int fightsDone_ = 0;
  // The driver whose end is awaited (a handle: a new driver may reuse the address).
  engine::Handle<VelkanBattle> watched_;
  std::uint64_t beginStep_ = 0;
  const void* lastScreen_ = nullptr;
  double screenSince_ = 0.0;
  double lastActionAt_ = -1.0;
};

}  // namespace velkan
