#pragma once
// HeroSelectionFreeScreen: free mode's selection of both fighters and the
// stage. A heroes panel lists every hero twice (the player's list and the
// opponent list, story-locked heroes locked in both) with both chosen
// portraits; a stage panel steps through the stages, wrapping around. The
// three choices are kept in "selected_hero", "selected_opponent" and
// "selected_stage" and applied 0.1 s after the screen starts. Fight starts
// the battle against the opponent under computer control at VeryHard; it is
// ignored until the stored choices have been applied. Back returns to the
// main menu.

#include <cstdint>
#include <string>

#include "engine/handle.h"
#include "engine/task.h"
#include "engine/ui/ui_template.h"
#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
class UiLabel;
class UiPicture;
}  // namespace engine

namespace velkan {

class GenericDictionary;

class HeroSelectionFreeScreen : public fight::GameScreen {
 public:
  static constexpr const char* NOTI_SELECT_HERO = "free_select_hero";
  static constexpr const char* NOTI_SELECT_OPPONENT = "free_select_opponent";
  static constexpr double kApplyChoicesSeconds = 0.1;
  static constexpr const char* kMoveCursorSound = "move_cursor";

  // The template: "Title", "HeroesNode" (with "Image1", "Image2", the lists
  // "Content" (tiles "Hero_<id>") and "ContentOpponents" (tiles
  // "Opponent_<id>"), "StageButton"), "StageNode" (with "NameStage",
  // "ScreenshotStage", "PreviousStageButton", "NextStageButton"),
  // "FightButton" and "BackButton".
  static void build(engine::GameObject& root);

  engine::Handle<engine::UiPicture> image1;
  engine::Handle<engine::UiPicture> image2;
  // The names under the two portraits ("Name1", "Name2").
  engine::Handle<engine::UiLabel> name1;
  engine::Handle<engine::UiLabel> name2;
  engine::Handle<engine::GameObject> content;
  engine::Handle<engine::GameObject> contentOpponents;
  engine::UiTemplate heroItemTemplate;
  engine::Handle<engine::GameObject> heroesNode;
  engine::Handle<engine::GameObject> stageNode;
  engine::Handle<engine::UiLabel> nameStage;
  engine::Handle<engine::UiPicture> screenshotStage;
  std::string moveCursorSound;  // empty: no sound
  std::int32_t stageHoverIndex = 0;
  std::int32_t heroId = 0;
  std::int32_t opponentId = 0;
  bool closing = false;

  static void SelectHero(std::int32_t heroId);
  static void SelectOpponent(std::int32_t heroId);

  void SelectStage();
  void NextStage();
  void PreviousStage();
  void SetHoverIndex(std::int32_t stageIndex);
  // Ignored (with a note in the log) until both ids are set.
  void StartBattle();
  void GoBack();
  // Who player 2 is: "cpu", "dummy" (a training session), "player2" (a
  // person on this machine) or "shadow" (a CPU that fights like the player,
  // learnt from his replays; the CPU when he has none), stored under
  // "free_opponent".
  static constexpr const char* kOpponentCpu = "cpu";
  static constexpr const char* kOpponentDummy = "dummy";
  static constexpr const char* kOpponentPlayer2 = "player2";
  static constexpr const char* kOpponentShadow = "shadow";
  static std::string opponentMode();
  void CycleOpponentMode();
  void OnShow() override;
  void NotifySelectHero(const GenericDictionary* param);
  void NotifySelectOpponent(const GenericDictionary* param);
  void showOpponentMode();

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Task applyStoredChoices();
};

}  // namespace velkan
