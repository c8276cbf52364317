/*
 * Runs a battle in fixed steps and keeps a text log of the hub traffic. start() installs the
 * delayed-action handler, builds the fighters and sets the time scale; fixedUpdate() then waits
 * for both player controllers, runs the clock and steps the fighters. A round opens in two stages:
 * CastNewRound() announces it once both intros are over, and the delayed kStartFight action
 * unlocks input and movement and lets the clock run. ResetRoundCast() or FireGameEnds() has to
 * clear newRoundCasted before another round can be announced. Locks, round number and characters
 * live in the shared FightGlobals config.
 */
#pragma once
// FakeHub: a small battle driver for the framework's tests. It sets up the
// two fighters the way the game's driver does (per-fight copies of the
// configured characters, player numbers 1 and 2), steps them each fixed
// step, announces rounds and starts them 2 s later, runs a round timer with
// the time-over decision, pauses through the time scale, and records every
// hub call it receives, in order, as text ("FireRoundEnds 1 2", ...).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "fight/battle_view/battle_camera.h"
#include "fight/battle_view/battle_gui.h"
#include "fight/session/battle_hub.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/fighter_animator.h"
#include "fight/session/fighter_controller.h"
#include "fight/session/fighter_physics.h"
#include "fight/session/input_controller.h"
#include "fight/session/player_controller.h"
#include "fight/presentation/projectile_view.h"
#include "tests/support/scripted_input.h"

namespace fight_test {

using test_support::ScriptedInput;

class FakeHub : public engine::Component, public fight::BattleHub {
 public:
  enum Action { kStartFight = 1, kTimeOverDecision = 2 };

  std::vector<std::string> calls;
  int castInputs = 0;
  bool newRoundCasted = false;
  bool running = true;
  // Holds the clock still while set. Within the hub only the kStartFight action clears it, so
  // ResetTimer() alone doesn't start the clock.
  bool pauseTimer = true;
  float timer = 0.0f;
  // Whole-second threshold for OnTimer: the event goes out when timer drops below it, and it then
  // falls by one. From 99, a timer of 98.98 raises OnTimer and makes this 98; the next event waits
  // until timer is below 98.
  int intTimer = 0;
  fight::BattleState state = fight::BattleState::StartUp;
  engine::Handle<fight::FighterController> p1;
  engine::Handle<fight::FighterController> p2;
  engine::Handle<fight::BattleGUI> gui;
  engine::Handle<fight::BattleCamera> camera;

  FakeHub() { setInstance(this); }
  ~FakeHub() override { clearInstance(this); }

  // Who played a character record, as "1" / "2" / "none".
  static std::string who(const fight::CharacterInfo* c) { return c ? std::to_string(c->playerNum) : "none"; }
  fight::GlobalConfig& config() { return fight::FightGlobals::getInstance().config; }

  void SetLifePoints(float v, fight::CharacterInfo* p) override {
    // The value is cut to a whole number in the log only: 99.9 reads as 99, while the base class
    // gets it exactly. Logging comes before forwarding, so a hub call set off by the base call is
    // logged after its cause.
    calls.push_back("SetLifePoints " + who(p) + " " + std::to_string(static_cast<int>(v)));
    BattleHub::SetLifePoints(v, p);
  }
  void FireAlert(const std::optional<std::string>& text, fight::CharacterInfo* p) override {
    calls.push_back("FireAlert " + (text ? *text : std::string("none")) + " " + who(p));
    BattleHub::FireAlert(text, p);
  }
  void FireHit(const fight::HitBox* b, const fight::Move* m, fight::CharacterInfo* p) override {
    calls.push_back("FireHit " + who(p));
    BattleHub::FireHit(b, m, p);
  }
  void FireBlock(const fight::HitBox* b, const fight::Move* m, fight::CharacterInfo* p) override {
    calls.push_back("FireBlock " + who(p));
    BattleHub::FireBlock(b, m, p);
  }
  void FireMove(const fight::Move* m, fight::CharacterInfo* p) override {
    calls.push_back("FireMove " + who(p) + " " + (m ? m->id : std::string("none")));
    BattleHub::FireMove(m, p);
  }
  void CastInput(const fight::InputCommand& c, int player) override {
    // Inputs are counted but not logged, so flow() and count() don't see them.
    ++castInputs;
    BattleHub::CastInput(c, player);
  }

  void FireGameBegins() override {
    calls.push_back("FireGameBegins");
    // With no subscriber the call is still logged, but running keeps its old value and no event
    // goes out.
    if (!OnGameBegin.hasSubscribers()) return;
    running = true;
    OnGameBegin(config().player1Character.get(), config().player2Character.get(), config().selectedStage.get());
  }
  void CastNewRound() override {
    calls.push_back("CastNewRound");
    // Can be called again and again: each request is logged, but nothing is announced until both
    // fighters exist and have finished their intros, nor a second time while newRoundCasted is
    // set.
    if (newRoundCasted || !p1 || !p2 || !p1->introFinished() || !p2->introFinished()) return;
    calls.push_back("RoundAnnounced " + std::to_string(config().currentRound));
    OnRoundBegins(config().currentRound);
    fight::FightGlobals::getInstance().delayedActions.schedule(fight::DelayedTarget::BattleHub, kStartFight, 2.0,
                                                               app().fixedStepSeconds());
    newRoundCasted = true;
  }
  void ResetRoundCast() override {
    calls.push_back("ResetRoundCast");
    newRoundCasted = false;
  }
  void FireRoundEnds(fight::CharacterInfo* w, fight::CharacterInfo* l) override {
    calls.push_back("FireRoundEnds " + who(w) + " " + who(l));
    OnRoundEnds(w, l);
  }
  void FireGameEnds(fight::CharacterInfo* w, fight::CharacterInfo* l) override {
    calls.push_back("FireGameEnds " + who(w) + " " + who(l));
    // Normal speed returns before the listeners run, so slow motion doesn't outlast the game. With
    // running false the clock stops, but fixedUpdate() goes on stepping the fighters.
    engine::Time::setTimeScale(config().gameSpeed);
    running = false;
    newRoundCasted = false;
    OnGameEnds(w, l);
  }
  void ResetTimer() override {
    calls.push_back("ResetTimer");
    // Both values must be reset together. With intTimer left at 5 and timer back at 99, OnTimer
    // would stay silent until the timer fell below 5.
    timer = config().roundOptions.roundTime;
    intTimer = static_cast<int>(timer);
    OnTimer(timer);
  }
  void PauseTimer() override {
    calls.push_back("PauseTimer");
    pauseTimer = true;
  }
  float GetTimer() const override { return timer; }
  void PauseGame(bool pause) override {
    calls.push_back(pause ? "PauseGame true" : "PauseGame false");
    // A second pause is logged but raises no event. Resuming has no such guard, because start()
    // uses PauseGame(false) to set the speed and the InGame state when nothing was paused.
    if (pause && engine::Time::timeScale() == 0.0) return;
    engine::Time::setTimeScale(pause ? 0.0 : config().gameSpeed);
    OnGamePaused(pause);
    state = pause ? fight::BattleState::Paused : fight::BattleState::InGame;
  }
  bool isPaused() const override { return engine::Time::timeScale() <= 0.0; }
  // Scales from gameSpeed and not from the current scale, so repeated calls don't compound: at
  // gameSpeed 1, a factor of 0.5 gives 0.5 however often it is applied.
  void StartSlowMotion(float factor) override { engine::Time::setTimeScale(config().gameSpeed * factor); }
  void EndSlowMotion() override { engine::Time::setTimeScale(config().gameSpeed); }
  fight::FighterController* GetFighter(int player) const override {
    return player == 1 ? p1.get() : (player == 2 ? p2.get() : nullptr);
  }
  bool gameRunning() const override { return running; }
  fight::BattleState gameState() const override { return state; }
  fight::BattleGUI* battleGUI() const override { return gui.get(); }

  // Significant calls only (no life reports, moves or alerts).
  std::vector<std::string> flow() const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      // Prefix tests, because these entries carry arguments; CastNewRound has none and is compared
      // whole. Its successful calls still show up as "RoundAnnounced n".
      if (c.rfind("SetLifePoints", 0) == 0 || c.rfind("FireMove", 0) == 0 || c.rfind("FireHit", 0) == 0 ||
          c.rfind("FireBlock", 0) == 0 || c == "CastNewRound")
        continue;
      out.push_back(c);
    }
    return out;
  }
  std::size_t count(const std::string& call) const {
    std::size_t n = 0;
    // Matches the whole entry, arguments included: "FireRoundEnds" alone does not count
    // "FireRoundEnds 1 2".
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }

 protected:
  void start() override {
    // The handler captures a Handle and not the bare pointer, so an action that comes due after
    // the hub is gone finds null and is dropped.
    fight::FightGlobals::getInstance().delayedActions.setHandler(
        fight::DelayedTarget::BattleHub, [handle = engine::Handle<FakeHub>(this)](const fight::DelayedAction& a) {
          if (FakeHub* self = handle.get()) self->onAction(a);
        });
    fight::GlobalConfig& cfg = config();
    camera = &gameObject().addComponent<fight::BattleCamera>();
    cfg.currentRound = 1;
    cfg.lockInputs = true;
    timer = cfg.roundOptions.roundTime;
    intTimer = static_cast<int>(timer);
    OnTimer(timer);
    pauseTimer = true;
    p1 = makeFighter(1, cfg.player1Character);
    p2 = makeFighter(2, cfg.player2Character);
    PauseGame(false);
  }
  void fixedUpdate() override {
    fight::PlayerController* a = fight::FightMain::playerController(1);
    fight::PlayerController* b = fight::FightMain::playerController(2);
    // Nothing advances, the clock included, until both controllers are ready.
    if (!a || !b || !a->isReady() || !b->isReady()) return;
    if (camera) camera->DoFixedUpdate();
    if (gui) gui->DoFixedUpdate();
    const fight::RoundOptions& rounds = config().roundOptions;
    if (running) {
      if (rounds.hasTimer && timer > 0.0f && !pauseTimer) {
        // timerSpeed works as a percentage: 100 takes one second off per second of fixed steps, 50
        // takes half a second.
        timer -= static_cast<float>(rounds.timerSpeed * 0.01 * app().fixedStepSeconds());
        if (timer < static_cast<float>(intTimer)) {
          --intTimer;
          OnTimer(timer);
        }
      }
      if (timer < 0.0f) timer = 0.0f;
      // The clamp above makes the exact comparison with zero work. Setting lockMovements inside
      // the block keeps it from running again on the next step, so the decision is scheduled once.
      if (timer == 0.0f && p1 && !config().lockMovements) {
        pauseTimer = true;
        config().lockMovements = true;
        config().lockInputs = true;
        calls.push_back("TimeOver");
        OnTimeOver();
        fight::FightGlobals::getInstance().delayedActions.schedule(fight::DelayedTarget::BattleHub, kTimeOverDecision,
                                                                   3.0, app().fixedStepSeconds());
      }
    }
    // Player 1 is stepped in full before player 2. Within a fighter, the animator and projectiles
    // go before the fighter's own step.
    for (fight::FighterController* f : {p1.get(), p2.get()}) {
      if (!f) continue;
      if (fight::FighterAnimator* animator = f->animator()) animator->DoFixedUpdate();
      for (auto& view : f->projectiles()) {
        if (fight::ProjectileView* v = view.get()) v->DoFixedUpdate();
      }
      f->DoFixedUpdate();
    }
  }
  void update() override {
    // Steps the GUI while the time scale is zero; at other times that is left to fixedUpdate().
    if (isPaused() && gui) gui->DoFixedUpdate();
  }

 private:
  // `record` refers to the config's own pointer, which is redirected to the copy. Events that pass
  // the config's characters therefore name the same objects the fighters use, and two players who
  // picked one record still get separate life and player numbers.
  fight::FighterController* makeFighter(int player, std::shared_ptr<fight::CharacterInfo>& record) {
    if (!record) return nullptr;  // as the driver, no fight without both characters
    engine::GameObject& object = gameObject().createChild(player == 1 ? "Player1" : "Player2");
    fight::FighterController& fighter = object.addComponent<fight::FighterController>();
    object.addComponent<fight::FighterPhysics>();
    auto copy = std::make_shared<fight::CharacterInfo>(*record);
    copy->playerNum = player;
    copy->currentLifePoints = copy->lifePoints;
    copy->currentGaugePoints = 0;
    record = copy;
    fighter.setCharacter(copy);
    return &fighter;
  }
  void onAction(const fight::DelayedAction& a) {
    if (a.kind == kStartFight) {
      FireAlert(config().selectedLanguage.fight, nullptr);
      config().lockInputs = false;
      config().lockMovements = false;
      pauseTimer = false;
    } else if (a.kind == kTimeOverDecision) {
      // The fighter with the smaller life fraction ends the round: 0.6 against 0.4 calls
      // EndRound() on player 2. An exact tie calls NewRound(), on player 1 only.
      const float f1 = p1->lifeFraction();
      const float f2 = p2->lifeFraction();
      if (f1 > f2) {
        p2->EndRound();
      } else if (f1 == f2) {
        p1->NewRound();
      } else {
        p1->EndRound();
      }
    }
  }
};

}  // namespace fight_test
