#pragma once
// ResultsScreen: the screen after every story fight, won or lost, shown in
// the battle scene once the attempt is stored (both the won-fight and the
// lost-fight template of the screen set). It shows the outcome the battle
// left (LastFightOutcome): won or lost, the stars of this attempt and the
// best so far, the time and life left, the rounds, every reward the fight
// brought, what the next star needs, and a storage problem when there was
// one. Its buttons: Map (the level selection), Retry (the same level as a
// new attempt) and Next (the next level's hero selection; only after a won
// fight when there is a next level and it is unlocked). Each leaves once.

#include <cstdint>

#include "engine/handle.h"
#include "fight/ports/story_screen.h"

namespace engine {
class GameObject;
class UiLabel;
}  // namespace engine

namespace velkan {

struct FightOutcome;

class ResultsScreen : public fight::StoryScreen {
 public:
  // The template: "Title", "LevelText", "StarsRow" (Star1..3), "BestText",
  // "StatsText", "RewardsText", "NextStarText", "StorageText", and the
  // buttons "MapButton", "RetryButton", "NextButton".
  static void build(engine::GameObject& root);
  // Text keys of the storage line: the result waits for the disk / is now stored.
  static constexpr const char* kNotSavedYetKey = "results.notSavedYet";
  static constexpr const char* kSavedNowKey = "results.savedNow";

  // The level after `level` in the story order; 0 when it is the last.
  static std::int32_t nextLevelOf(std::int32_t level);
  // The texts the screen shows for an outcome.
  static std::string statsText(const FightOutcome& outcome);
  static std::string rewardsText(const FightOutcome& outcome);

  void RepeatBattle();
  void GoToMap();
  void GoToNextLevel();

 protected:
  void start() override;
  void update() override;

 private:
  // Back to the menu scene, which then opens the given menu.
  void leaveToMenus();
  void fill();

  bool leaving_ = false;
  bool waitingForStorage_ = false;  // the storage line says "not saved yet"
  std::int32_t nextLevel_ = 0;
};

}  // namespace velkan
