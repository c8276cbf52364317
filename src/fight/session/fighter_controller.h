#pragma once
// FighterController: one fighter of the battle scene, the component that
// puts the shared simulation (FightSession) into the object tree. The battle
// driver creates one per player, gives it its per-fight character record
// and steps it once per fixed step (DoFixedUpdate). It reads its player's
// command, hands it to the simulation, and reports to the battle hub what
// the step did, in this order through a fight:
//
//  1. at its start, player 2's fighter raises FireGameBegins;
//  2. when its intro ends it calls CastNewRound; every step CastInput, and
//     FireMove / FireBasicMove / FireButton / FireHit / FireBlock /
//     FireBodyVisibilityChange / FireParticleEffects / SetLifePoints as
//     things happen, with FireAlert for the fight's first hit and for a
//     counter hit (caught in a move's start-up), and for its once-per-fight
//     low-life recovery; no damage once the enabled timer is at 0;
//  3. at a knock-out: FireAlert(knock-out text, none), its death sound,
//     PauseTimer, movements and inputs locked (unless movement is allowed at
//     the round end), and 1.5 s later (or after the slow-motion phase) the
//     round ends with it as the loser;
//  4. round end (EndRound): locks, waits until both are on the ground
//     (again every 0.5 s), stops both moves, clears projectiles, the
//     opponent's won rounds + 1, FireRoundEnds(opponent, self); then a new
//     round after the new-round delay, or the opponent's outro and, after
//     the end-game delay, FireGameEnds(opponent, self);
//  5. new round (NewRound): after 2 s, or behind a round fade over half the
//     round fade duration: current round + 1, ResetTimer, both fighters
//     reset, inputs locked, ResetRoundCast, CastNewRound, movements locked
//     unless allowed at the start;
//  6. Revive: unlocks, takes one won round back from the opponent,
//     ResetTimer, its state reset at half life.
//
// A double knock-out ends the round without a winner, like a time over at
// equal life. Presentation (camera, HUD) reads it, never writes it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "fight/presentation/presented_fighter.h"
#include "fight/records/delayed_actions.h"
#include "fight/sim/fight_sim.h"
#include "fight/sim/sim_events.h"

namespace fight {

class BattleHub;
class FightSession;
class FighterAnimator;
class ProjectileView;
struct CharacterInfo;

class FighterController : public PresentedFighter {
 public:
  // Kinds of the delayed actions a fighter schedules for itself.
  enum ActionKind : std::int32_t {
    kKnockOutRoundEnd = 1,  // the knock-out's pause is over: end the round
    kEndSlowMotion = 2,     // back to game speed, then end the round
    kCheckGrounded = 3,     // the round end waits for both on the ground
    kNewRound = 4,          // the delay after a round end is over
    kStartRound = 5,        // start the next round
    kGameEnd = 6,           // the end-game delay is over
  };

  // Seconds from a knock-out to the round end when there is no slow motion.
  static constexpr double kKnockOutPauseSeconds = 1.5;
  static constexpr double kGroundCheckSeconds = 0.5;
  static constexpr double kRoundStartSeconds = 2.0;

  // --- set-up (the driver) ---
  // The fighter's own character record (the driver's per-fight copy); its
  // playerNum says which player this is.
  void setCharacter(std::shared_ptr<CharacterInfo> character);
  CharacterInfo* character() const { return character_.get(); }
  const std::shared_ptr<CharacterInfo>& characterRecord() const { return character_; }
  int playerNum() const override;
  // Alternative costume worn (index into the fighter's costumes; -1 none).
  void setCostume(int costumeIndex) { costume_ = costumeIndex; }
  int costume() const override { return costume_; }

  // --- stepping (the driver) ---
  // Reads this player's command, casts it, hands it to the simulation and
  // reports what the step did. Does nothing until both fighters exist.
  void DoFixedUpdate();
  // The move set's animation control (added beside the controller at start).
  FighterAnimator* animator() const { return animator_.get(); }
  // Projectiles of this fighter in flight (presentation objects).
  std::vector<engine::Handle<ProjectileView>>& projectiles() { return projectiles_; }

  // --- round flow ---
  // Ends the round with this fighter as the loser (knock-out, time over).
  void EndRound();
  // Starts the next round, reached from a round end or from a time over
  // without a winner.
  void NewRound();
  // Brings a defeated fighter back: see the class comment, step 6.
  void Revive();

  // --- reading ---
  bool introFinished() const;
  bool isKnockedOut() const;
  float currentLife() const;
  float maxLife() const;
  float lifeFraction() const;
  float gauge() const;
  int wonRounds() const { return wonRounds_; }
  void setWonRounds(int rounds) { wonRounds_ = rounds; }
  FighterController* opponent() const;
  FightSession* session() const;
  const FightSim* fightSim() const override;
  // This fighter's simulation state, or nullptr before the fight exists.
  const FighterState* state() const;
  // Bone ends as drawn this step (world units), empty before the fight.
  BoneEnds worldBones() const override;
  // The fighter's definition (never null once a character is set).
  const FighterData* data() const override;
  // Whether the round flow of this fighter is in a round end.
  bool roundEnding() const { return roundEnding_; }

  // --- from the session ---
  void onSimEvent(const SimEvent& event);
  // Syncs the character record's life and gauge and reports a life change.
  void afterStep();
  // Starts the knock-out flow once when this fighter's life is at 0.
  void checkKnockOut();

 protected:
  void start() override;
  void onDestroy() override;

 private:
  DelayedTarget target() const;
  void schedule(ActionKind kind, double seconds);
  void onAction(const DelayedAction& action);
  void onKnockOut();
  void finishRoundEnd();
  void startRound();
  void gameEnd();
  void resetForRound();
  void reportLife();
  void onContact(const SimEvent& event);
  void onBodyVisibility(const SimEvent& event);
  void onParticleEffect(const SimEvent& event);
  void spawnProjectileView();
  void dropProjectileViews();
  const Move* moveAt(int index) const;

  std::shared_ptr<CharacterInfo> character_;
  std::shared_ptr<FightSession> session_;
  std::vector<engine::Handle<ProjectileView>> projectiles_;
  engine::Handle<FighterAnimator> animator_;
  int costume_ = -1;
  int wonRounds_ = 0;
  bool knockOutHandled_ = false;
  bool roundEnding_ = false;
  bool firstHitAnnounced_ = false;
  float reportedLife_ = -1.0f;
};

}  // namespace fight
