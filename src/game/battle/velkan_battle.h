#pragma once
// VelkanBattle: the driver of one fight, a component of the battle scene
// ("Velkan_Battle"). It creates the stage and both fighters from the
// framework's configuration record, owns the round timer and the time-over
// decision, steps the camera, the battle HUD and both fighters once per
// fixed step in a fixed order, pauses and resumes, and is the framework's
// battle hub: the fighters report hits, moves, round ends and the game end
// here and the HUD and the AIs listen to its eighteen events. At the end
// of an attempt it scores the fight, stores the attempt row, reports it and
// runs the in-battle advertisements; a lost fight first offers the revive.
//
// Exactly one lives while the battle scene is loaded (instance). It does
// not own the configuration record, but gives each fight its own copies of
// the two character records. Main thread only, except isRewardedAdFinished,
// which is safe to share.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/date_time.h"
#include "engine/handle.h"
#include "engine/task.h"
#include "fight/session/battle_hub.h"
#include "fight/records/delayed_actions.h"
#include "fight/records/global_config.h"
#include "game/data/battle_round_result.h"

namespace engine {
class GameObject;
}

namespace sdk {
struct Reward;
}

namespace fight {
class BattleCamera;
class BattleGUI;
class FighterController;
class InputController;
struct AIDifficultySettings;
}  // namespace fight

namespace velkan {

class VelkanBattle : public engine::Component, public fight::BattleHub {
 public:
  using State = fight::BattleState;
  using Statistics = std::map<std::string, std::string>;

  // Keys of the attempt's statistics map.
  static constexpr const char* STAT_REVIVE_NUM = "revive_num";
  static constexpr const char* STAT_REVIVE_AD = "revive_ad";
  static constexpr const char* STAT_REVIVE_GEM = "revive_gem";
  static constexpr const char* STAT_REVIVE_CANT = "revive_cant";
  static constexpr const char* STAT_INTER_AD = "inter_ad";

  // Interstitial result codes decided by the battle itself (the others are
  // the ad controller's: 99, 3, 2, 1).
  static constexpr std::int32_t INTER_NO_CONTROLLER = 8;
  static constexpr std::int32_t INTER_SESSION_SHORT = 4;
  static constexpr std::int32_t INTER_RM_AD = 99;

  static constexpr std::int32_t REVIVE_GEM_PRICE = 20;
  // Seconds every interstitial attempt of the battle needs since creation.
  static constexpr std::int32_t kMinSessionSeconds = 10;
  static constexpr double kStartFightSeconds = 2.0;
  static constexpr double kTimeOverDecisionSeconds = 3.0;
  // Real seconds the closed ad waits for a late reward.
  static constexpr double kRewardGraceRealSeconds = 0.1;

  // Kinds of the driver's delayed actions (target BattleHub).
  enum ActionKind : std::int32_t { kStartFight = 1, kTimeOverDecision = 2 };
  // What the time-over decision does (the action's argument).
  enum TimeOverOutcome : std::int32_t { kPlayer2Loses = 1, kNoWinner = 0, kPlayer1Loses = 2 };

  // --- class-wide ---
  static VelkanBattle* instance;
  static engine::Handle<fight::FighterController> p1Fighter;
  static engine::Handle<fight::FighterController> p2Fighter;
  static engine::Handle<fight::InputController> p1RandomAI;
  static engine::Handle<fight::InputController> p2RandomAI;
  static engine::Handle<fight::InputController> p1FuzzyAI;
  static engine::Handle<fight::InputController> p2FuzzyAI;
  static fight::FighterController* P1Fighter() { return p1Fighter.get(); }

  VelkanBattle();
  ~VelkanBattle() override;

  // --- scene settings (assigned before the object is activated) ---
  engine::Handle<engine::GameObject> gameEngine;
  engine::Handle<fight::BattleGUI> battleGUIRef;
  engine::Handle<engine::GameObject> revivePanel;
  engine::Handle<engine::GameObject> opNode;
  std::int32_t showAdDelayMs = 0;

  // --- state (public fields as the rest of the game reads them) ---
  fight::GlobalConfig* config = nullptr;
  std::vector<BattleRoundResult> roundsResult;
  float timer = 0.0f;
  std::int32_t intTimer = 0;
  // Fight time of the current round in milliseconds, counted in fixed steps
  // from its fight call to its knock-out or time over (and again after a
  // revive); reset when the next round is announced, so each round result
  // carries its own duration.
  std::int32_t durationMs = 0;
  bool pauseTimer = false;
  bool newRoundCasted = false;
  engine::Handle<fight::BattleCamera> cameraScript;
  std::int32_t Score = 0;
  std::int32_t Gem = 0;
  std::int32_t coinAdd = 0;
  std::int64_t _tryId = 0;
  std::int32_t levelCode = 0;
  engine::DateTime beginTime;
  // Local now minus beginTime, in microseconds, as last computed.
  std::int64_t sessionLength = 0;
  std::int32_t reviveNum = 0;
  std::int32_t reviveAd = 0;
  std::int32_t reviveGem = 0;
  std::int32_t reviveCant = 0;
  std::int32_t interAd = 0;
  fight::CharacterInfo* _winner = nullptr;
  fight::CharacterInfo* _loser = nullptr;
  std::string eventKey = "level";
  // Set by the reward event; safe to share with any thread.
  std::atomic<bool> isRewardedAdFinished{false};

  // Item ids of the boosters this fight took (BoosterApplier).
  std::vector<std::int32_t> boostersUsed;

  const std::vector<BattleRoundResult>& RoundsResult() const { return roundsResult; }
  // The fight was set up completely (fighters, stage, attempt row): boosters
  // may be consumed by it.
  bool fightStarted() const { return fightStarted_; }
  // The attempt has ended (won, given up or left); it is never stored again.
  bool attemptEnded() const { return attemptEnded_; }
  // The revive offer is open: a revive or giving up is possible.
  bool reviveOfferOpen() const { return reviveOfferOpen_; }

  // --- battle hub: what the framework reads ---
  fight::FighterController* GetFighter(int player) const override;
  fight::FighterController* GetPlayer1Fighter() const { return p1Fighter.get(); }
  fight::FighterController* GetPlayer2Fighter() const { return p2Fighter.get(); }
  bool gameRunning() const override { return gameRunning_; }
  void setGameRunning(bool running) { gameRunning_ = running; }
  State gameState() const override { return gameState_; }
  fight::BattleGUI* battleGUI() const override { return battleGUIRef.get(); }

  // --- pause and timer ---
  void PauseGame(bool pause) override;
  void StartSlowMotion(float factor) override;
  void EndSlowMotion() override;
  bool isPaused() const override;
  void ResetTimer() override;
  void PauseTimer() override;
  float GetTimer() const override { return timer; }

  // --- round flow ---
  void FireGameBegins() override;
  void CastNewRound() override;
  void ResetRoundCast() override { newRoundCasted = false; }
  void StartFight();
  void FireRoundEnds(fight::CharacterInfo* winner, fight::CharacterInfo* loser) override;
  void FireGameEnds(fight::CharacterInfo* winner, fight::CharacterInfo* loser) override;
  void GameOver();
  void QuitEarly() { GameEnd(0); }

  // --- result ---
  // Stars of a won fight: 3, one off for a lost round, one off for a round
  // won below half life.
  static std::int32_t CalcStars(const std::vector<BattleRoundResult>& rounds);
  Statistics GenStatistic() const;
  void GameEnd(std::int32_t star);

  // --- revive and advertisements ---
  void PressReviveButton();
  void PressReviveButtonGem();
  void PressGiveupButton();
  static void HideRevivePanel(engine::GameObject* panel, engine::GameObject* node);
  void DoRevive();
  void HandleRewardedAdWatchComplete(const sdk::Reward& reward);
  void HandleRewardedAdClosed();
  std::int32_t TryShowInterstitial(bool onlyCheck, std::int32_t minSessionLen);
  engine::Task TryShowInterstitialAfter(float delay, std::int32_t minSessionLen);

  // --- opponent AI ---
  void SetRandomAI(int player);
  void SetFuzzyAI(int player, fight::CharacterInfo* character);
  void SetFuzzyAI(int player, fight::CharacterInfo* character, const fight::AIDifficultySettings& difficulty);

 protected:
  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onDestroy() override;

 private:
  // Both fighters and the stage are chosen; otherwise logs which is missing.
  bool fightChosen() const;
  // The story level's start event and its attempt row.
  void startStoryAttempt();
  bool inputsReady() const;
  void stepTimer();
  void stepFighter(fight::FighterController* fighter);
  void onAction(const fight::DelayedAction& action);
  void buildStage();
  fight::FighterController* createFighter(int player, std::shared_ptr<fight::CharacterInfo>& record);
  void applyMirrorCostume();
  engine::Task RewardedAdClosedLater(std::int32_t offer);
  void snapshotAchievements();
  void fillOutcome(std::int32_t star, const std::string& storageError);
  void detachRewardedAdHandlers();
  // The revive panel's tip: why a revive did not happen.
  void showReviveTip(const char* text);
  double stepSeconds() const;

  bool gameRunning_ = true;
  State gameState_ = State::StartUp;
  // The round's fight is on: from its fight call to its knock-out or time
  // over, and again after a revive.
  bool roundFighting_ = false;
  std::int64_t durationSteps_ = 0;
  bool rewardHandlersAttached_ = false;
  bool fightStarted_ = false;
  bool attemptEnded_ = false;
  bool reviveOfferOpen_ = false;
  // Counts the revive offers of this fight; an ad's revive belongs to the
  // offer it was pressed for.
  std::int32_t reviveOffer_ = 0;
  std::int32_t adOffer_ = -1;
  // Achievement progress when the fight started (type -> progress).
  std::map<std::int32_t, std::int32_t> achieveAtStart_;
};

}  // namespace velkan
