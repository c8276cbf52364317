#pragma once
// BattleGUI: the in-fight overlay (the battle HUD). While shown it listens
// to all eighteen events of the battle hub: life and gauge bars, fighter
// names, the round timer, won-round markers, alerts (round, fight,
// knock-out, time over, revived, ...), the combo counter, move and hit
// sounds and the fight's music. Its pause input (Escape or P, and the
// "PauseButton" on screen) calls PauseGame(!isPaused()); a pause creates
// the pause screen from its template on the main canvas and a resume
// destroys it. When the game ends it tries an interstitial and switches to
// the won-fight, lost-fight or versus after-battle screen. The driver steps
// it every fixed step and every frame while paused (DoFixedUpdate). Its
// widgets follow the fight every frame, except while the renderer draws
// nothing (a headless fight): they catch up on the first frame drawn again.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/step_latch.h"
#include "fight/ports/game_screen.h"
#include "fight/sim/input_command.h"

namespace engine {
class GameObject;
class Input;
class UiLabel;
class UiPanel;
}  // namespace engine

namespace fight {

class BattleHub;
struct CharacterInfo;
struct HitBox;
struct Move;
struct MoveEffect;
struct StageOptions;

class BattleGUI : public GameScreen {
 public:
  // Seconds an alert stays up (real time) and the combo counter after its last hit.
  static constexpr double kAlertSeconds = 1.6;
  static constexpr double kComboSeconds = 1.4;
  static constexpr int kMaxRoundMarkers = 5;

  // The default overlay: fills `root` with the HUD's widgets and a BattleGUI.
  static void build(engine::GameObject& root);

  // --- screen hooks ---
  void DoFixedUpdate() override;
  void OnShow() override;
  void OnHide() override;

  // --- what it shows (tests and the front-end read these) ---
  bool subscribed() const { return hub_ != nullptr; }
  bool running() const { return running_; }
  // The centre alert (round calls, fight, knock-out, time over, revived).
  const std::string& alertText() const { return alert_; }
  // A player's own alert (first hit, counter, ...), shown on that side.
  const std::string& sideAlertText(int player) const { return sideAlert_[player == 2 ? 1 : 0]; }
  std::string timerText() const;
  float lifeFill(int player) const;   // 0..1
  float gaugeFill(int player) const;  // 0..1
  int roundsWon(int player) const;
  int comboHits(int player) const;  // the combo player is landing, 0 when none shows
  bool pauseScreenShown() const { return pauseScreen_.alive(); }
  GameScreen* pauseScreen() const { return pauseScreen_.get(); }
  const InputCommand& lastInput(int player) const;

  // Pause input as if pressed (the key and the on-screen button call this).
  void pressPause();

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  void subscribe();
  void unsubscribe();
  void showAlert(std::string text);
  void refreshWidgets();
  void refreshSide(int player, bool hasGauge, int markersNeeded);
  // The HUD's widgets by role: each player's, then the shared ones.
  enum class Slot { LifeFill, GaugeBack, GaugeFill, Name, Alert, Combo, Round1 };
  static constexpr int kSideSlots = static_cast<int>(Slot::Round1) + kMaxRoundMarkers;
  static constexpr int kTimerSlot = 2 * kSideSlots;
  static constexpr int kAlertSlot = kTimerSlot + 1;
  static constexpr int kSlotCount = kAlertSlot + 1;
  static int slotOf(int player, Slot slot, int marker = 0) {
    return (player == 2 ? kSideSlots : 0) + static_cast<int>(slot) + marker;
  }
  // The HUD widget in that slot (found below this object by its name),
  // remembered while it lives; a missing one is looked for again only after
  // the tree changed, so a HUD without it costs no search per frame.
  engine::GameObject* widget(int slot);
  int playerOf(const CharacterInfo* character) const;

  void onLifePoints(float life, CharacterInfo* player);
  void onRoundBegins(int round);
  void onAlert(const std::optional<std::string>& text, CharacterInfo* player);
  void onHit(const HitBox* box, const Move* move, CharacterInfo* player);
  void onBlock(const HitBox* box, const Move* move, CharacterInfo* player);
  void onMove(const Move* move, CharacterInfo* player);
  void onGameBegin(CharacterInfo* p1, CharacterInfo* p2, const StageOptions* stage);
  void onGameEnds(CharacterInfo* winner, CharacterInfo* loser);
  void onRoundEnds(CharacterInfo* winner, CharacterInfo* loser);
  void onGamePaused(bool paused);
  void onTimer(float time);
  void onTimeOver();
  void onInput(const InputCommand& input, int player);

  BattleHub* hub_ = nullptr;
  std::array<std::uint64_t, 18> tokens_{};
  bool running_ = true;
  std::string alert_;
  double alertLeft_ = 0.0;
  std::array<std::string, 2> sideAlert_;
  std::array<double, 2> sideAlertLeft_{0.0, 0.0};
  float timer_ = 0.0f;
  bool timerKnown_ = false;
  std::array<float, 2> life_{1.0f, 1.0f};
  std::array<int, 2> rounds_{0, 0};
  std::array<int, 2> combo_{0, 0};
  std::array<double, 2> comboLeft_{0.0, 0.0};
  std::array<InputCommand, 2> lastInput_{};
  std::unique_ptr<engine::StepLatch> keys_;
  const engine::Input* keysInput_ = nullptr;
  bool pauseHeld_ = false;
  std::uint64_t padStartsSeen_ = 0;
  engine::Handle<GameScreen> pauseScreen_;
  struct WidgetSlot {
    std::string name;
    engine::Handle<engine::GameObject> object;
    std::uint64_t missingSince = 0;  // the App's layout version when not found, 0 before a search
  };
  std::array<WidgetSlot, kSlotCount> widgets_;
};

}  // namespace fight
