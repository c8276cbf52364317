#pragma once
// BattleHub: the battle driver as the framework sees it. The fighter
// controllers report to it (hits, moves, round and game ends), the AIs and
// the battle HUD subscribe to its eighteen events, and the touch-controls
// bridge reads its running and pause state. The game's battle driver
// implements it; the event operations that only raise their event do so by
// default. The live driver registers itself as BattleHub::instance().

#include <cstdint>
#include <optional>
#include <string>

#include "fight/sim/input_command.h"
#include "fight/session/multicast.h"

namespace fight {

struct CharacterInfo;
struct HitBox;
struct Move;
struct MoveEffect;
struct StageOptions;
class FighterController;

// The driver's game state; the touch-controls bridge compares it with Paused.
enum class BattleState : std::int32_t { InGame = 0, Paused = 1, Store = 2, Complete = 3, StartUp = 4 };

class BattleHub {
 public:
  using MeterHandler = Multicast<float, CharacterInfo*>;
  using IntHandler = Multicast<int>;
  using StringHandler = Multicast<const std::optional<std::string>&, CharacterInfo*>;
  using HitHandler = Multicast<const HitBox*, const Move*, CharacterInfo*>;
  using MoveHandler = Multicast<const Move*, CharacterInfo*>;
  using ButtonHandler = Multicast<int, CharacterInfo*>;
  using BasicMoveHandler = Multicast<int, CharacterInfo*>;
  using BodyVisibilityHandler = Multicast<const Move*, CharacterInfo*, const MoveEffect*, const HitBox*>;
  using ParticleEffectsHandler = Multicast<const Move*, CharacterInfo*, const MoveEffect*>;
  using GameBeginHandler = Multicast<CharacterInfo*, CharacterInfo*, const StageOptions*>;
  using GameEndsHandler = Multicast<CharacterInfo*, CharacterInfo*>;
  using GamePausedHandler = Multicast<bool>;
  using TimerHandler = Multicast<float>;
  using TimeOverHandler = Multicast<>;
  using InputHandler = Multicast<const InputCommand&, int>;

  BattleHub() = default;
  BattleHub(const BattleHub&) = delete;
  BattleHub& operator=(const BattleHub&) = delete;
  virtual ~BattleHub();

  // The eighteen events, none subscribed at construction.
  MeterHandler OnLifePointsChange;
  IntHandler OnRoundBegins;
  StringHandler OnNewAlert;
  HitHandler OnHit;
  HitHandler OnBlock;
  HitHandler OnParry;
  MoveHandler OnMove;
  ButtonHandler OnButton;
  BasicMoveHandler OnBasicMove;
  BodyVisibilityHandler OnBodyVisibilityChange;
  ParticleEffectsHandler OnParticleEffects;
  GameBeginHandler OnGameBegin;
  GameEndsHandler OnGameEnds;
  GameEndsHandler OnRoundEnds;
  GamePausedHandler OnGamePaused;
  TimerHandler OnTimer;
  TimeOverHandler OnTimeOver;
  InputHandler OnInput;

  // --- calls that raise one event (fighter controllers, move sets) ---
  virtual void SetLifePoints(float newValue, CharacterInfo* player) { OnLifePointsChange(newValue, player); }
  virtual void FireAlert(const std::optional<std::string>& alertMessage, CharacterInfo* player) {
    OnNewAlert(alertMessage, player);
  }
  virtual void FireHit(const HitBox* strokeHitBox, const Move* move, CharacterInfo* player) {
    OnHit(strokeHitBox, move, player);
  }
  virtual void FireBlock(const HitBox* strokeHitBox, const Move* move, CharacterInfo* player) {
    OnBlock(strokeHitBox, move, player);
  }
  virtual void FireParry(const HitBox* strokeHitBox, const Move* move, CharacterInfo* player) {
    OnParry(strokeHitBox, move, player);
  }
  virtual void FireMove(const Move* move, CharacterInfo* player) { OnMove(move, player); }
  virtual void FireButton(int button, CharacterInfo* player) { OnButton(button, player); }
  virtual void FireBasicMove(int basicMove, CharacterInfo* player) { OnBasicMove(basicMove, player); }
  virtual void FireBodyVisibilityChange(const Move* move, CharacterInfo* player,
                                        const MoveEffect* bodyPartVisibilityChange, const HitBox* hitBox) {
    OnBodyVisibilityChange(move, player, bodyPartVisibilityChange, hitBox);
  }
  virtual void FireParticleEffects(const Move* move, CharacterInfo* player, const MoveEffect* particleEffects) {
    OnParticleEffects(move, player, particleEffects);
  }
  virtual void CastInput(const InputCommand& inputReferences, int player) { OnInput(inputReferences, player); }

  // --- round and fight flow (the driver decides) ---
  // Player 2's fighter at its start: sets running and raises OnGameBegin
  // (only when someone listens).
  virtual void FireGameBegins() = 0;
  // Announces the round once both intros have ended; schedules the fight call.
  virtual void CastNewRound() = 0;
  // Lets the next CastNewRound announce again.
  virtual void ResetRoundCast() = 0;
  virtual void FireRoundEnds(CharacterInfo* winner, CharacterInfo* loser) = 0;
  virtual void FireGameEnds(CharacterInfo* winner, CharacterInfo* loser) = 0;

  // --- timer and pause ---
  virtual void ResetTimer() = 0;
  virtual void PauseTimer() = 0;
  virtual float GetTimer() const = 0;
  virtual void PauseGame(bool pause) = 0;
  virtual bool isPaused() const = 0;
  // A knock-out's slow motion: the fight runs at `factor` times its speed
  // until it ends. The driver owns the time scale; the fighters only ask.
  virtual void StartSlowMotion(float factor) = 0;
  virtual void EndSlowMotion() = 0;

  // --- what the framework reads ---
  // 1 or 2; anything else gives none.
  virtual FighterController* GetFighter(int player) const = 0;
  virtual bool gameRunning() const = 0;
  virtual BattleState gameState() const = 0;
  // The battle HUD of the scene, when there is one.
  virtual class BattleGUI* battleGUI() const = 0;

  // The live driver, or none.
  static BattleHub* instance();
  // Called by the driver at construction (itself) and destruction (none,
  // only while it is still the instance).
  static void setInstance(BattleHub* hub);
  static void clearInstance(const BattleHub* hub);
};

}  // namespace fight
