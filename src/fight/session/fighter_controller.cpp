/*
 * Connects a fighter in the scene to the shared simulation and drives the round flow around it. On
 * a fixed update the fighter submits its command; the session then sends back events, which become
 * hub events, alerts and projectile views, and afterStep() copies life and gauge into the
 * character record. A knock-out leads through delayed actions to a round end, then to a new round
 * or the game end. The loser's controller runs that sequence and credits its opponent. The two
 * fighters meet through the global slots, so both must have started before a step can run.
 */
#include "fight/session/fighter_controller.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "fight/session/battle_hub.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/session/fight_session.h"
#include "fight/presentation/fighter_animator.h"
#include "fight/session/player_controller.h"
#include "fight/presentation/projectile_view.h"
#include "fight/presentation/screen_fader.h"
#include "fight/ports/sound_port.h"

namespace fight {
namespace {

GlobalConfig& config() { return globals().config; }
BattleHub* hub() { return BattleHub::instance(); }

// Step length handed over with a delayed action's seconds; a step of zero or less is replaced by
// 1/60 second.
double stepSeconds() {
  const double step = engine::App::current().fixedStepSeconds();
  return step > 0.0 ? step : 1.0 / 60.0;
}

}  // namespace

void FighterController::setCharacter(std::shared_ptr<CharacterInfo> character) { character_ = std::move(character); }

int FighterController::playerNum() const { return character_ ? character_->playerNum : 0; }

// A fighter without a valid number would also map to player 1, so start() and onDestroy() check
// the number before using this.
DelayedTarget FighterController::target() const {
  return playerNum() == 2 ? DelayedTarget::Player2Fighter : DelayedTarget::Player1Fighter;
}

const FighterData* FighterController::data() const { return character_ ? character_->data.get() : nullptr; }

// Prefers the fighter's own reference, which keeps its fight reachable even after the global one
// has been reset or replaced.
FightSession* FighterController::session() const {
  if (session_) return session_.get();
  FightGlobals& g = globals();
  return g.session.get();
}

const FightSim* FighterController::fightSim() const {
  const FightSession* s = session();
  return s ? &s->sim() : nullptr;
}

FighterController* FighterController::opponent() const {
  const int p = playerNum();
  if (p != 1 && p != 2) return nullptr;
  // Player 1 reads slot 1 and player 2 slot 0. The result is null until the other fighter has
  // started, so callers check it.
  return globals().fighters[p == 1 ? 1 : 0].get();
}

const FighterState* FighterController::state() const {
  FightSession* s = session();
  if (!s || (playerNum() != 1 && playerNum() != 2)) return nullptr;
  return &s->sim().fighter(playerNum());
}

bool FighterController::introFinished() const {
  FightSession* s = session();
  return s && s->sim().introFinished(playerNum());
}

bool FighterController::isKnockedOut() const {
  FightSession* s = session();
  return s && s->sim().knockedOut(playerNum());
}

float FighterController::maxLife() const {
  if (const FighterData* d = data()) return static_cast<float>(d->lifePoints);
  return character_ ? character_->lifePoints : 0.0f;
}

float FighterController::currentLife() const {
  // The simulation's life may fall below zero, so it is cut off there: -12 reads as 0. Before a
  // session exists, the character record answers instead.
  if (const FighterState* st = state()) return static_cast<float>(std::max(0, st->life));
  return character_ ? character_->currentLifePoints : 0.0f;
}

float FighterController::lifeFraction() const {
  const float max = maxLife();
  // A maximum of zero yields 0 rather than a division by zero.
  return max > 0.0f ? currentLife() / max : 0.0f;
}

float FighterController::gauge() const {
  if (const FighterState* st = state()) return static_cast<float>(st->gauge);
  return character_ ? character_->currentGaugePoints : 0.0f;
}

BoneEnds FighterController::worldBones() const {
  FightSession* s = session();
  if (!s) return {};
  return s->sim().worldBones(playerNum());
}

// An index outside the list gives null. The event handlers pass that null on to the hub, so
// listeners must be ready for an event without a move.
const Move* FighterController::moveAt(int index) const {
  const FighterData* d = data();
  if (!d || index < 0 || index >= static_cast<int>(d->moves.size())) return nullptr;
  return &d->moves[static_cast<std::size_t>(index)];
}

void FighterController::start() {
  const int p = playerNum();
  if (p != 1 && p != 2) {
    engine::Log::error("FighterController " + name() + " has no player number");
    return;
  }
  FightGlobals& g = globals();
  // Registered before the opponent is looked up, so whichever fighter starts second finds the
  // first one here.
  g.fighters[static_cast<std::size_t>(p - 1)] = this;
  animator_ = gameObject().getComponent<FighterAnimator>();
  if (!animator_) animator_ = &gameObject().addComponent<FighterAnimator>();
  animator_->setFighter(this);
  g.delayedActions.setHandler(target(),
                              [handle = engine::Handle<FighterController>(this)](const DelayedAction& action) {
                                if (FighterController* self = handle.get()) self->onAction(action);
                              });
  // The fight exists once both fighters do.
  FighterController* other = opponent();
  if (other && !g.session) {
    // Sorted by number, not by start order: if player 2 starts first, player 1 creates the session
    // but is still passed as the first fighter.
    FighterController* one = p == 1 ? this : other;
    FighterController* two = p == 2 ? this : other;
    g.session =
        std::make_shared<FightSession>(one->character_, two->character_, config().selectedStage, g.nextFightSeed());
    g.session->sim().apply({ControlKind::StartIntro});
  }
  if (g.session) {
    session_ = g.session;
    // The fighter that started earlier found no session then, so it receives the reference now.
    if (other) other->session_ = g.session;
  }
  if (character_) {
    // Takes the present life as already reported, so the first report comes only when the value
    // differs.
    reportedLife_ = character_->currentLifePoints;
  }
  if (p == 2) {
    if (BattleHub* h = hub()) h->FireGameBegins();
  }
}

void FighterController::onDestroy() {
  FightGlobals* g = nullptr;
  // The app or its globals may already be gone at teardown, so they are looked up without assuming
  // they exist.
  if (auto* app = engine::App::currentOrNull()) g = app->singletons().find<FightGlobals>();
  if (!g) return;
  const int p = playerNum();
  // Cleans up only while the slot still holds this fighter; a successor registered under the same
  // number keeps its slot, handler and pending actions.
  if ((p == 1 || p == 2) && g->fighters[static_cast<std::size_t>(p - 1)].get() == this) {
    g->delayedActions.cancelTarget(target());
    g->delayedActions.removeHandler(target());
    g->fighters[static_cast<std::size_t>(p - 1)].reset();
  }
  // Resets the global session only if it is this fighter's own, so a fight begun since then is
  // left running.
  if (session_ && g->session == session_) g->session.reset();
  session_.reset();
  dropProjectileViews();
}

// Submits this fighter's command for the step. Both controllers do this, and the session runs the
// simulation on the command that completes the pair.
void FighterController::DoFixedUpdate() {
  const int p = playerNum();
  FightSession* s = session();
  if (!s || (p != 1 && p != 2)) return;
  FightGlobals& g = globals();
  FighterController* one = g.fighters[0].get();
  FighterController* two = g.fighters[1].get();
  // Until both fighters are registered nothing is submitted, since a step needs a command from
  // each.
  if (!one || !two) return;

  BattleHub* h = hub();
  // The battle's locks; with the timer on, no damage once it has run out.
  const bool damageLocked = config().roundOptions.hasTimer && h && h->GetTimer() <= 0.0f;
  // Locks go in before the command, so the step it may complete already obeys them.
  s->syncLocks(config().lockInputs, config().lockMovements, damageLocked);

  // With no player controller in the seat the default command is still submitted; otherwise the
  // step would wait for this player.
  InputCommand command;
  if (PlayerController* seat = g.playerControllers[static_cast<std::size_t>(p - 1)].get()) {
    command = seat->readCommand(s->sim());
  }
  if (h) h->CastInput(command, p);
  s->submit(p, command, one, two);

  // Presentation objects of projectiles follow the simulation.
  std::erase_if(projectiles_, [](const engine::Handle<ProjectileView>& v) { return !v.alive(); });
}

// Copies the simulated life and gauge into the character record, reports a life change and lets
// the animator capture the new state. It runs more than once per step, from event handlers as well
// as the session, and reportLife() keeps the repeats from raising the same life value twice.
void FighterController::afterStep() {
  if (!character_) return;
  const FighterState* st = state();
  if (!st) return;
  character_->currentLifePoints = static_cast<float>(std::max(0, st->life));
  character_->currentGaugePoints = static_cast<float>(st->gauge);
  reportLife();
  if (FighterAnimator* animator = animator_.get()) animator->capture();
}

void FighterController::reportLife() {
  if (!character_) return;
  const float life = character_->currentLifePoints;
  // Exact comparison is enough because the values come from whole numbers in the simulation.
  if (life == reportedLife_) return;
  // Stored before the hub is called, so a listener that leads back here does not report the same
  // value again.
  reportedLife_ = life;
  if (BattleHub* h = hub()) h->SetLifePoints(life, character_.get());
}

void FighterController::onSimEvent(const SimEvent& event) {
  BattleHub* h = hub();
  CharacterInfo* self = character_.get();
  switch (event.kind) {
    case SimEventKind::MoveStarted:
      if (h) h->FireMove(moveAt(event.move), self);
      break;
    case SimEventKind::BasicMove:
      if (h) h->FireBasicMove(event.code, self);
      break;
    case SimEventKind::ButtonPressed:
      if (h) h->FireButton(event.code, self);
      break;
    case SimEventKind::Hit:
    case SimEventKind::Block:
      onContact(event);
      break;
    case SimEventKind::KnockOut:
      // Handled once both fighters' events of the step are in (a double
      // knock-out shows only then).
      afterStep();
      break;
    case SimEventKind::BodyVisibility:
      onBodyVisibility(event);
      break;
    case SimEventKind::ParticleEffect:
      onParticleEffect(event);
      break;
    case SimEventKind::IntroFinished:
      // Sent for either fighter's intro; the hub is the one that waits until both have ended.
      if (h) h->CastNewRound();
      break;
    case SimEventKind::ProjectileThrown:
      spawnProjectileView();
      break;
    case SimEventKind::ProjectileClash:
      // A clash ends the projectiles on both sides, though the event is delivered to one fighter.
      dropProjectileViews();
      if (FighterController* other = opponent()) other->dropProjectileViews();
      break;
    case SimEventKind::ProjectileGone:
      dropProjectileViews();
      break;
    case SimEventKind::LifeRecovered:
      afterStep();
      if (h) h->FireAlert(config().selectedLanguage.secondWind, self);
      break;
    case SimEventKind::Throw:
      // A throw has no hit box, so null is passed. It takes its own path and neither uses up nor
      // triggers the first-hit alert.
      if (h) h->FireHit(nullptr, moveAt(event.move), self);
      // The victim's life has dropped, so its controller reports that right away instead of at the
      // end of the event list.
      if (FighterController* other = opponent()) other->afterStep();
      break;
    case SimEventKind::ThrowTech:
    case SimEventKind::Hitstop:
    case SimEventKind::Landed:
    case SimEventKind::Jumped:
      break;
  }
}

// A hit or block of this fighter: reported with its box and move, then the
// defender's life, the fight's first hit or a counter hit.
void FighterController::onContact(const SimEvent& event) {
  BattleHub* h = hub();
  CharacterInfo* self = character_.get();
  const Move* move = moveAt(event.move);
  const HitBox* box = nullptr;
  // An index outside the move's list leaves the box null, and the contact is still reported.
  if (move && event.hitBox >= 0 && event.hitBox < static_cast<int>(move->hitBoxes.size())) {
    box = &move->hitBoxes[static_cast<std::size_t>(event.hitBox)];
  }
  if (h) {
    if (event.kind == SimEventKind::Hit) {
      h->FireHit(box, move, self);
    } else {
      h->FireBlock(box, move, self);
    }
  }
  // The defender's life changed now: report it before anything else.
  if (FighterController* other = opponent()) other->afterStep();
  // The flag is set on both fighters, so one alert serves the pair. Starting a round does not
  // clear it, which makes it once per fight. If the first hit is also a counter hit, only the
  // first-hit alert goes out.
  if (event.kind == SimEventKind::Hit && !firstHitAnnounced_) {
    firstHitAnnounced_ = true;
    if (FighterController* other = opponent()) other->firstHitAnnounced_ = true;
    if (h) h->FireAlert(config().selectedLanguage.firstHit, self);
  } else if (event.kind == SimEventKind::Hit && h && event.counter) {
    h->FireAlert(config().selectedLanguage.counterHit, self);
  }
  if (event.projectile) dropProjectileViews();
}

// A bone shown or hidden by a move's effect.
void FighterController::onBodyVisibility(const SimEvent& event) {
  BattleHub* h = hub();
  CharacterInfo* self = character_.get();
  const Move* move = moveAt(event.move);
  const MoveEffect* effect = nullptr;
  if (move) {
    // Here the event's code is a bone and its value the new visibility, so the effect has to be
    // searched for. The first match wins when a move lists the same change twice.
    for (const MoveEffect& e : move->effects) {
      if (e.kind == MoveEffect::Kind::Visibility && static_cast<int>(e.bone) == event.code &&
          e.visible == (event.value != 0)) {
        effect = &e;
        break;
      }
    }
  }
  if (h) h->FireBodyVisibilityChange(move, self, effect, nullptr);
}

void FighterController::onParticleEffect(const SimEvent& event) {
  BattleHub* h = hub();
  CharacterInfo* self = character_.get();
  const Move* move = moveAt(event.move);
  const MoveEffect* effect = nullptr;
  // Unlike a visibility event, the code here is the effect's index in the move.
  if (move && event.code >= 0 && event.code < static_cast<int>(move->effects.size())) {
    effect = &move->effects[static_cast<std::size_t>(event.code)];
  }
  if (h) h->FireParticleEffects(move, self, effect);
}

void FighterController::schedule(ActionKind kind, double seconds) {
  // Addressed to this fighter's own target, so the action comes back through its onAction().
  globals().delayedActions.schedule(target(), kind, seconds, stepSeconds());
}

void FighterController::onAction(const DelayedAction& action) {
  switch (action.kind) {
    case kKnockOutRoundEnd:
      // The argument is the no-winner mark set by onKnockOut(): 1 skips the scoring in EndRound()
      // and goes directly to a new round.
      if (action.arg != 0) {
        // A double knock-out: a round without a winner.
        NewRound();
      } else {
        EndRound();
      }
      break;
    case kEndSlowMotion:
      // Normal speed returns before the round flow goes on, so the later delays do not begin in
      // slow motion.
      if (BattleHub* h = hub()) h->EndSlowMotion();
      if (action.arg != 0) {
        NewRound();
      } else {
        EndRound();
      }
      break;
    case kCheckGrounded:
      finishRoundEnd();
      break;
    case kNewRound:
      NewRound();
      break;
    case kStartRound:
      startRound();
      break;
    case kGameEnd:
      gameEnd();
      break;
    default:
      engine::Log::warning("FighterController: unknown delayed action " + std::to_string(action.kind));
      break;
  }
}

void FighterController::checkKnockOut() {
  // Called after each report, while the fighter may stay down for many steps; the flag lets the
  // knock-out through once until a new round or a revival clears it.
  if (!knockOutHandled_ && isKnockedOut()) onKnockOut();
}

void FighterController::onKnockOut() {
  if (knockOutHandled_) return;
  FighterController* other = opponent();
  // Both down in one step: one round end for the two, without a winner.
  const bool doubleKnockOut = other && other->isKnockedOut();
  // The session checks player 1 first, so in a double knock-out player 1's call normally marks
  // both fighters and player 2's check then finds nothing to do.
  if (doubleKnockOut && other->knockOutHandled_) return;
  knockOutHandled_ = true;
  if (doubleKnockOut) other->knockOutHandled_ = true;

  BattleHub* h = hub();
  // The alert concerns the fight rather than one fighter, so no character is named.
  if (h) h->FireAlert(config().selectedLanguage.ko, nullptr);
  if (SoundPort* sound = globals().sound) {
    if (const FighterData* d = data()) sound->PlaySound(d->deathSound);
  }
  if (h) h->PauseTimer();
  const RoundOptions& rounds = config().roundOptions;
  // Unless the rules let fighters move after the knock-out, both locks close now; the session
  // picks them up at the next syncLocks().
  if (!rounds.allowMovementEnd) {
    config().lockMovements = true;
    config().lockInputs = true;
  }
  // A double knock-out's new round belongs to player 1's fighter.
  FighterController* owner = this;
  if (doubleKnockOut && playerNum() == 2 && other) owner = other;
  // Travels as the delayed action's argument, because the decision is made now but acted on after
  // the pause.
  const std::int32_t noWinner = doubleKnockOut ? 1 : 0;
  auto& actions = globals().delayedActions;
  // Either way one action is queued: the end of slow motion after its configured time, or the
  // plain round end after a fixed pause.
  if (rounds.slowMotionKO) {
    if (BattleHub* h = hub()) h->StartSlowMotion(rounds.slowMoSpeed);
    actions.schedule(owner->target(), kEndSlowMotion, rounds.slowMoTimer, stepSeconds(), noWinner);
  } else {
    actions.schedule(owner->target(), kKnockOutRoundEnd, kKnockOutPauseSeconds, stepSeconds(), noWinner);
  }
}

void FighterController::EndRound() {
  roundEnding_ = true;
  // Locks here even if movement was allowed after the knock-out, since the round is now being
  // closed.
  config().lockMovements = true;
  config().lockInputs = true;
  finishRoundEnd();
}

// Closes a round this fighter has lost: settles the simulation, credits the opponent and schedules
// what follows.
void FighterController::finishRoundEnd() {
  FightSession* s = session();
  if (!s) return;
  // A fighter may still be in the air after the last blow. The check queues itself again until
  // both stand on the ground, and nothing below has run by then, so the win is counted once.
  if (!s->sim().bothGrounded()) {
    schedule(kCheckGrounded, kGroundCheckSeconds);
    return;
  }
  s->sim().apply({ControlKind::StopMoves});
  s->sim().apply({ControlKind::ClearProjectiles});
  dropProjectileViews();
  FighterController* other = opponent();
  if (other) other->dropProjectileViews();
  // The two ops may raise events outside a step; they are delivered before the score changes and
  // listeners hear of the round's end.
  s->reportPending(globals().fighters[0].get(), globals().fighters[1].get());
  if (!other) return;
  other->wonRounds_ += 1;
  if (BattleHub* h = hub()) h->FireRoundEnds(other->character(), character());
  const RoundOptions& rounds = config().roundOptions;
  // Another round follows until one side has more than half of them. With totalRounds 3, the first
  // win schedules a new round and the second, 2 against a half of 1, starts the winner's outro and
  // the game end.
  if (other->wonRounds_ <= rounds.totalRounds / 2) {
    schedule(kNewRound, rounds.newRoundDelay);
  } else {
    s->sim().apply({ControlKind::StartOutro, static_cast<std::uint8_t>(other->playerNum())});
    s->reportPending(globals().fighters[0].get(), globals().fighters[1].get());
    schedule(kGameEnd, rounds.endGameDelay);
  }
}

// Leads into the next round. If positions are reset, the first half of the screen fade runs here
// and startRound() follows when it ends, so the jump happens at mid-fade: a duration of 1 second
// gives half a second on either side. Without a reset there is no fade, just a short fixed delay.
void FighterController::NewRound() {
  roundEnding_ = true;
  const RoundOptions& rounds = config().roundOptions;
  if (!rounds.resetPositions) {
    schedule(kStartRound, kRoundStartSeconds);
    return;
  }
  const GameGUI& gui = config().gameGUI;
  const float half = gui.roundFadeDuration * 0.5f;
  ScreenFader::Fade(gui.roundFadeColor, false, half, 0.0f, nullptr);
  schedule(kStartRound, half);
}

// Clears the round's flags and refreshes the record from the reset simulation. Won rounds are
// kept, as they decide the fight.
void FighterController::resetForRound() {
  knockOutHandled_ = false;
  roundEnding_ = false;
  afterStep();
}

// Begins the next round for both fighters, although it runs on one controller: timer, simulation,
// flags and projectile views are reset before the round is announced.
void FighterController::startRound() {
  FightSession* s = session();
  if (!s) return;
  GlobalConfig& cfg = config();
  const RoundOptions& rounds = cfg.roundOptions;
  cfg.currentRound += 1;
  BattleHub* h = hub();
  if (h) h->ResetTimer();
  s->sim().apply({ControlKind::ResetRound, 0, rounds.resetPositions, rounds.resetLifePoints});
  FighterController* one = globals().fighters[0].get();
  FighterController* two = globals().fighters[1].get();
  // Delivered while the knock-out flags are still set, so the check at the end of this report
  // cannot handle the old knock-out again.
  s->reportPending(one, two);
  if (one) one->resetForRound();
  if (two) two->resetForRound();
  dropProjectileViews();
  if (FighterController* other = opponent()) other->dropProjectileViews();
  // Inputs stay locked while the round is announced; movement may be open already if the rules
  // allow it.
  cfg.lockInputs = true;
  if (h) {
    // Must come before the announcement, because the hub will not announce again until its cast
    // has been reset.
    h->ResetRoundCast();
    h->CastNewRound();
  }
  cfg.lockMovements = !rounds.allowMovementStart;
  if (rounds.resetPositions) {
    const GameGUI& gui = cfg.gameGUI;
    // Second half of the fade that NewRound() began.
    ScreenFader::Fade(gui.roundFadeColor, true, gui.roundFadeDuration * 0.5f, 0.0f, nullptr);
  }
}

void FighterController::gameEnd() {
  FighterController* other = opponent();
  // The winner comes first. This controller belongs to the loser, since the action was scheduled
  // from its own round end.
  if (BattleHub* h = hub()) h->FireGameEnds(other ? other->character() : nullptr, character());
}

// Puts this defeated fighter back into the same round: unlocks play, takes back the opponent's
// win, restarts the timer and cancels what the knock-out had queued.
void FighterController::Revive() {
  FightSession* s = session();
  GlobalConfig& cfg = config();
  cfg.lockMovements = false;
  cfg.lockInputs = false;
  // Held at zero because a revival may come before finishRoundEnd() has counted the win.
  if (FighterController* other = opponent()) other->wonRounds_ = std::max(0, other->wonRounds_ - 1);
  if (BattleHub* h = hub()) h->ResetTimer();
  // A queued new round or game end would otherwise still arrive and break into the resumed round.
  // Both targets are cleared, as either fighter may own the action.
  globals().delayedActions.cancelTarget(target());
  if (FighterController* other = opponent()) globals().delayedActions.cancelTarget(other->target());
  if (s) {
    // The opponent leaves its victory outro where it stands: the round goes on.
    s->sim().apply({ControlKind::ResetRound, 0, false, false});
    // Follows the reset, which was told to leave positions and life alone, so the revival has the
    // last word on this fighter's state.
    s->sim().apply({ControlKind::Revive, static_cast<std::uint8_t>(playerNum())});
    s->reportPending(globals().fighters[0].get(), globals().fighters[1].get());
  }
  // Cleared after the report above, so a later knock-out of either fighter is handled afresh.
  knockOutHandled_ = false;
  roundEnding_ = false;
  if (FighterController* other = opponent()) {
    other->knockOutHandled_ = false;
    other->roundEnding_ = false;
  }
  afterStep();
}

void FighterController::spawnProjectileView() {
  engine::GameObject& child = gameObject().createChild("Projectile");
  ProjectileView& view = child.addComponent<ProjectileView>();
  view.setOwner(this);
  // Kept as a handle, so a view destroyed elsewhere reads as dead; DoFixedUpdate() prunes such
  // entries.
  projectiles_.push_back(&view);
}

// Removes this fighter's projectile views. Several events can call it for the same projectile,
// which is harmless: dead handles are skipped and an empty list does nothing.
void FighterController::dropProjectileViews() {
  for (auto& handle : projectiles_) {
    if (ProjectileView* view = handle.get()) view->gameObject().destroy();
  }
  projectiles_.clear();
}

}  // namespace fight
