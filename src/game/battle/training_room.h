#pragma once
// TrainingRoom: the free-mode fight against a training dummy. It puts its
// own controller on player 2's seat (the TrainingDummy, or the fuzzy AI at
// a difficulty the player picks), refills life and gauge, and shows over
// the fight an input display of both players' last commands, the frame
// data of player 1's last move and the damage of the last combo. Its menu
// ("TrainingMenu", opened by F4, a pad's Back or the "TrainingMenuButton",
// closed by its "CloseButton"; the fight stands still while it is open)
// sets the dummy's stance, blocking and control, records and plays back a
// sequence of player 1's inputs for the dummy, resets the positions
// (mid-screen or either corner) and shows the move list of player 1's hero
// built from its move data, and starts the "How to play" lesson
// (TrainingLesson), whose step is shown over the fight while it runs and
// which drives the dummy meanwhile. Positions and life change through ControlOps,
// so a replay of the session plays them again.

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "fight/ai/fuzzy_ai_logic.h"
#include "fight/session/input_controller.h"
#include "game/battle/frame_meter.h"
#include "game/battle/training_dummy.h"
#include "game/battle/training_lesson.h"

namespace engine {
class GameObject;
}

namespace velkan {

class TrainingRoom;

// Player 2's controller in the training room: asks the room for commands.
class TrainingDummyController : public fight::InputController {
 public:
  explicit TrainingDummyController(TrainingRoom& room) : room_(&room) {}
  fight::InputCommand readCommand(fight::FightSim& sim, int player) override;

 private:
  TrainingRoom* room_;
};

class TrainingRoom : public engine::Component {
 public:
  enum class Control { Dummy, Cpu };
  // Inputs shown per player (runs of one command count once).
  static constexpr std::size_t kInputRows = 12;
  // Steps the dummy must be left alone before its life is refilled.
  static constexpr int kRefillAfterSteps = 45;
  // The preference that makes a free fight a training session ("dummy").
  static constexpr const char* kOpponentPref = "free_opponent";

  static TrainingRoom* instance;

  // Whether the next battle should be a training session.
  static bool wanted();

  TrainingDummy& dummy() { return dummy_; }
  const FrameMeter& meter() const { return meter_; }
  Control control() const { return control_; }
  fight::AiDifficulty cpuDifficulty() const { return difficulty_; }
  bool refill() const { return refill_; }
  bool menuOpen() const;

  // The menu's actions (also for tests).
  void cycleStance();
  void cycleBlock();
  void cycleControl();
  void toggleRecording();
  void togglePlayback();
  void toggleRefill();
  // -1 the dummy in the left corner, 0 mid-screen, 1 the right corner.
  void resetPosition(int corner);
  // The training menu: opening it holds the fight without the pause screen
  // (nor its advertising); closing it, or any action that closes it, goes on.
  void openMenu();
  void closeMenu();
  void showMoveList(bool show);
  // Starts the "How to play" lesson from its first step (the menu closes).
  void startLesson();
  const TrainingLesson* lesson() const { return lesson_ ? &*lesson_ : nullptr; }

  // Player 2's command for this step.
  fight::InputCommand dummyCommand(fight::FightSim& sim, int player);
  // The input display's rows of one player, newest first.
  std::vector<std::string> inputRows(int player) const;
  static std::string commandText(const fight::InputCommand& command);
  // Every move of a hero: name, input, damage and properties, one a line.
  static std::vector<std::string> moveList(const fight::FighterData& data);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onDestroy() override;

 private:
  struct InputRun {
    fight::InputCommand command;
    int steps = 0;
  };
  void onInput(const fight::InputCommand& command, int player);
  // The overlay (input rows, frame data, combo), the training menu and the
  // move list, all under `canvas`.
  void buildUi(engine::GameObject& canvas);
  void buildOverlay(engine::GameObject& canvas);
  void buildMenu(engine::GameObject& canvas);
  void buildMoveList(engine::GameObject& canvas);
  void buildLessonBox(engine::GameObject& canvas);
  void refreshUi();
  void refreshMenu();
  void refillIfDue(fight::FightSim& sim);
  void releaseHold();
  fight::FightSim* sim() const;

  TrainingDummy dummy_;
  FrameMeter meter_;
  Control control_ = Control::Dummy;
  fight::AiDifficulty difficulty_ = fight::AiDifficulty::Normal;
  std::optional<fight::FuzzyAiLogic> cpu_;
  std::optional<TrainingLesson> lesson_;
  bool refill_ = true;
  std::array<std::deque<InputRun>, 2> inputs_;
  engine::Handle<engine::GameObject> ui_;
  engine::Handle<engine::GameObject> menu_;
  engine::Handle<engine::GameObject> moveList_;
  engine::Handle<engine::GameObject> lessonBox_;
  TrainingDummyController* controller_ = nullptr;
  std::uint64_t menuKeysSeen_ = 0;
  std::uint64_t padBackSeen_ = 0;
  // The open menu holds the fight (the battle clock paused without the pause screen).
  bool heldByMenu_ = false;
  int quietSteps_ = 0;
};

}  // namespace velkan
