// VelkanBattle: construction, creation, start, the fixed and per-frame
// steps, pause and the round timer.
#include "game/battle/velkan_battle.h"

#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "fight/battle_view/battle_camera.h"
#include "fight/battle_view/battle_gui.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/session/fighter_controller.h"
#include "fight/session/fuzzy_ai_controller.h"
#include "fight/session/player_controller.h"
#include "fight/presentation/projectile_view.h"
#include "fight/session/random_ai_controller.h"
#include "fight/session/touch_controls.h"
#include "game/ads/ad_controller.h"
#include "game/battle/battle_time.h"
#include "game/battle/training_room.h"
#include "game/data/data_levels_try.h"
#include "game/services/event_controller.h"

namespace velkan {

// The handles below are shared by the whole program and outlast a single battle, so awake() and
// start() must point them at the new battle's objects.
VelkanBattle* VelkanBattle::instance = nullptr;
engine::Handle<fight::FighterController> VelkanBattle::p1Fighter;
engine::Handle<fight::FighterController> VelkanBattle::p2Fighter;
engine::Handle<fight::InputController> VelkanBattle::p1RandomAI;
engine::Handle<fight::InputController> VelkanBattle::p2RandomAI;
engine::Handle<fight::InputController> VelkanBattle::p1FuzzyAI;
engine::Handle<fight::InputController> VelkanBattle::p2FuzzyAI;

namespace {

using fight::globals;

}  // namespace

VelkanBattle::VelkanBattle() {
  instance = this;
  setInstance(this);
  gameRunning_ = true;
  config = &fight::FightMain::config();
}

VelkanBattle::~VelkanBattle() {
  // Clears the pointer only if it still names this battle, so a newer battle that has already
  // registered itself is not wiped out by the older one's destruction.
  if (instance == this) instance = nullptr;
  clearInstance(this);
}

double VelkanBattle::stepSeconds() const {
  const double step = app().fixedStepSeconds();
  // Falls back to a sixtieth of a second when the app reports no positive step, so delays and
  // durations still have a usable step length.
  return step > 0.0 ? step : 1.0 / 60.0;
}

void VelkanBattle::awake() {
  Score = 0;
  Gem = 0;
  reviveNum = reviveAd = reviveGem = reviveCant = 0;
  interAd = 0;
  beginTime = engine::Time::localNow();
  gameState_ = State::StartUp;

  if (engine::GameObject* engineObject = gameEngine.get()) {
    cameraScript = &engineObject->addComponent<fight::BattleCamera>();
  }

  // Has to run before the loop, which creates the fuzzy controller by its type name.
  fight::registerFightComponents();
  const bool fuzzy = config->aiAddonInstalled && config->aiOptions.engine == fight::AIEngine::FuzzyAI;
  for (int player = 1; player <= 2; ++player) {
    auto& randomAI = player == 1 ? p1RandomAI : p2RandomAI;
    auto& fuzzyAI = player == 1 ? p1FuzzyAI : p2FuzzyAI;
    auto& random = gameObject().addComponent<fight::RandomAIController>();
    random.setPlayer(player);
    randomAI = &random;
    // Drops a handle left by an earlier battle, so it stays empty when this one uses no fuzzy AI.
    fuzzyAI.reset();
    // The random controller is the fallback: it takes the seat unless the fuzzy one is both wanted
    // and successfully created.
    fight::InputController* cpu = &random;
    if (fuzzy) {
      auto* added =
          dynamic_cast<fight::InputController*>(gameObject().addComponentByName(fight::FuzzyAIController::kTypeName));
      if (added) {
        added->setPlayer(player);
        fuzzyAI = added;
        cpu = added;
      }
    }
    if (fight::PlayerController* seat = fight::FightMain::playerController(player)) seat->setCpuController(cpu);
  }

  HideRevivePanel(revivePanel.get(), nullptr);
  if (AdController::instance) AdController::instance->HideBanner();
}

// Checks the three choices that start() dereferences without further tests. The first one missing
// is logged and ends the check.
bool VelkanBattle::fightChosen() const {
  if (!config->player1Character) {
    engine::Log::error("No character selected for player 1.");
    return false;
  }
  if (!config->player2Character) {
    engine::Log::error("No character selected for player 2.");
    return false;
  }
  if (!config->selectedStage) {
    engine::Log::error("No stage selected.");
    return false;
  }
  return true;
}

void VelkanBattle::start() {
  // Without a complete choice nothing is built and fightStarted_ is not set.
  if (!fightChosen()) return;
  globals().delayedActions.setHandler(fight::DelayedTarget::BattleHub,
                                      [handle = engine::Handle<VelkanBattle>(this)](const fight::DelayedAction& a) {
                                        if (VelkanBattle* self = handle.get()) self->onAction(a);
                                      });

  if (config->aiOptions.engine == fight::AIEngine::FuzzyAI) {
    SetFuzzyAI(1, config->player1Character.get());
    SetFuzzyAI(2, config->player2Character.get());
  } else {
    SetRandomAI(1);
    SetRandomAI(2);
  }

  // Only the shared pointers are copied here, so the writes reach the configured records. This
  // must precede createFighter(), which copies those records with the life and gauge set here.
  for (const auto& character : {config->player1Character, config->player2Character}) {
    character->currentLifePoints = static_cast<float>(static_cast<int>(character->lifePoints));
    character->currentGaugePoints = 0.0f;
  }

  buildStage();

  config->currentRound = 1;
  config->lockInputs = true;

  timer = config->roundOptions.roundTime;
  intTimer = static_cast<std::int32_t>(timer);
  OnTimer(timer);
  // The clock shows its full value but does not run until this flag is cleared.
  pauseTimer = true;

  // Each call also replaces the configured record with a copy of its own, so from here on the
  // config and the fighter share the same object.
  p1Fighter = createFighter(1, config->player1Character);
  p2Fighter = createFighter(2, config->player2Character);
  // Must follow both createFighter() calls: in a mirror match the two players may have started
  // from one record, and marking it earlier would change both costumes.
  applyMirrorCostume();

  if (fight::TouchControls* touch = globals().touchControls.get()) touch->gameObject().setActive(true);

  levelCode = globals().currentLevelCode;
  // Only a positive level code counts as a story attempt; other fights get no level-start event
  // and no attempt row.
  if (levelCode > 0) startStoryAttempt();
  snapshotAchievements();
  fightStarted_ = true;
  // Besides unpausing, this hands the configured game speed to the clock and sets the state to
  // InGame.
  PauseGame(false);
}

void VelkanBattle::startStoryAttempt() {
  if (EventController::instance) EventController::instance->levelStart(levelCode);
  try {
    _tryId = DataLevelsTry::getInstance().Insert(levelCode);
  } catch (const std::exception& e) {
    // The fight goes on; its result waits for the database (FightResultStore).
    engine::Log::error(std::string("VelkanBattle: the attempt row could not be stored: ") + e.what());
    // Zero stands for having no stored attempt row.
    _tryId = 0;
  }
}

// Finds the stage builder either by resource path or in the stage record itself, and calls it on
// the engine object. A missing builder is logged and the battle goes on without a stage.
void VelkanBattle::buildStage() {
  engine::GameObject* parent = gameEngine.get();
  const fight::StageOptions& stage = *config->selectedStage;
  if (config->stageLoadingByResourcePath) {
    auto found = config->stageTemplatesByPath.find(stage.stageResourcePath);
    if (found == config->stageTemplatesByPath.end() || !found->second) {
      engine::Log::error("Stage template not found at \"" + stage.stageResourcePath + "\"");
      return;
    }
    if (parent) found->second(*parent);
    return;
  }
  if (!stage.prefab) {
    engine::Log::error("Stage \"" + stage.stageName + "\" has no template");
    return;
  }
  if (parent) stage.prefab(*parent);
}

fight::FighterController* VelkanBattle::createFighter(int player, std::shared_ptr<fight::CharacterInfo>& record) {
  engine::GameObject* parent = gameEngine.get();
  // Without an engine object the fighter is created under the battle's own object.
  engine::GameObject& object = parent ? parent->createChild(player == 1 ? "Player1" : "Player2")
                                      : gameObject().createChild(player == 1 ? "Player1" : "Player2");
  auto& fighter = object.addComponent<fight::FighterController>();
  // Each player gets a separate copy, as playerNum and the costume differ even when both chose the
  // same character. The reference parameter then makes the config point at that copy.
  auto copy = std::make_shared<fight::CharacterInfo>(*record);
  record = copy;
  copy->playerNum = player;
  fighter.setCharacter(copy);
  return &fighter;
}

void VelkanBattle::applyMirrorCostume() {
  fight::CharacterInfo& one = *config->player1Character;
  fight::CharacterInfo& two = *config->player2Character;
  // Acts only when both names match and player 2's character has another costume; player 1 always
  // keeps the original look.
  if (one.characterName != two.characterName || !two.hasAlternativeCostumes()) return;
  two.isAlt = true;
  two.selectedCostume = 0;
  if (fight::FighterController* fighter = p2Fighter.get()) fighter->setCostume(0);
}

bool VelkanBattle::inputsReady() const {
  const fight::PlayerController* one = fight::FightMain::playerController(1);
  const fight::PlayerController* two = fight::FightMain::playerController(2);
  return one && two && one->isReady() && two->isReady();
}

void VelkanBattle::fixedUpdate() {
  // Holds back the whole step, timer and fighters included, until both players' controllers exist
  // and are ready.
  if (!inputsReady()) return;
  if (fight::BattleCamera* camera = cameraScript.get()) camera->DoFixedUpdate();
  // The screen fader runs on its own on the frame clock.
  if (fight::BattleGUI* gui = battleGUIRef.get()) gui->DoFixedUpdate();

  if (gameRunning_) {
    stepTimer();
    if (roundFighting_) {
      ++durationSteps_;
      // Derived from the step count rather than summed, so rounding errors do not build up. At 60
      // steps a second, 90 steps give 1500 ms; the 0.5 rounds to the nearest millisecond.
      durationMs = static_cast<std::int32_t>(static_cast<double>(durationSteps_) * stepSeconds() * 1000.0 + 0.5);
    }
    // The exact comparison works because stepTimer() clamps a negative timer to 0. Setting
    // lockMovements below keeps the time-over branch from running again on the next step.
    if (timer == 0.0f && p1Fighter && !config->lockMovements) {
      // Fractions are compared instead of points, so characters with different life totals are
      // judged fairly: 0.6 against 0.4 means player 2 loses, and equal fractions mean no winner.
      const float f1 = p1Fighter->lifeFraction();
      const float f2 = p2Fighter ? p2Fighter->lifeFraction() : 0.0f;
      pauseTimer = true;
      roundFighting_ = false;
      config->lockMovements = true;
      config->lockInputs = true;
      OnTimeOver();
      const TimeOverOutcome outcome = f1 > f2 ? kPlayer2Loses : (f1 == f2 ? kNoWinner : kPlayer1Loses);
      // The decision is only scheduled here; onAction() carries it out after the delay, with the
      // outcome as its argument.
      globals().delayedActions.schedule(fight::DelayedTarget::BattleHub, kTimeOverDecision, kTimeOverDecisionSeconds,
                                        stepSeconds(), outcome);
    }
  }
  // Outside the gameRunning_ test, so the fighters keep stepping when the round logic is off.
  stepFighter(p1Fighter.get());
  stepFighter(p2Fighter.get());
}

void VelkanBattle::stepTimer() {
  const fight::RoundOptions& rounds = config->roundOptions;
  if (rounds.hasTimer && timer > 0.0f && !pauseTimer) {
    // Free fights run in the framework's training mode too; only a training
    // session against the dummy stops the clock.
    const bool frozen = TrainingRoom::instance != nullptr && config->trainingModeOptions.freezeTime;
    if (!frozen) {
      // The speed is a percentage: 100 takes one second off the timer per second of fixed steps,
      // and 50 takes half a second.
      timer = timer + rounds.timerSpeed * -0.01f * static_cast<float>(stepSeconds());
    }
    // Reports once for each whole second crossed. From 99, the first step below it lowers intTimer
    // to 98 and calls OnTimer() with the fractional time, and the next call comes when the timer
    // drops below 98.
    if (timer < static_cast<float>(intTimer)) {
      intTimer -= 1;
      OnTimer(timer);
    }
  }
  if (timer < 0.0f) timer = 0.0f;
  if (intTimer < 0) intTimer = 0;
}

void VelkanBattle::stepFighter(fight::FighterController* fighter) {
  if (!fighter) return;
  // The fighter's poses come from its simulation state: nothing to animate
  // here. Projectiles that are gone leave the list before the others step.
  auto& views = fighter->projectiles();
  // Removes dead handles first so the list does not grow over a long fight; the null test below
  // still covers a view that goes away during the loop.
  std::erase_if(views, [](const engine::Handle<fight::ProjectileView>& v) { return !v.alive(); });
  for (auto& view : views) {
    if (fight::ProjectileView* v = view.get()) v->DoFixedUpdate();
  }
  fighter->DoFixedUpdate();
}

void VelkanBattle::update() {
  // Keeps the battle GUI moving from the frame clock while the time scale is zero; in a running
  // fight fixedUpdate() does this instead.
  if (!inputsReady() || !isPaused()) return;
  if (fight::BattleGUI* gui = battleGUIRef.get()) gui->DoFixedUpdate();
}

void VelkanBattle::onAction(const fight::DelayedAction& action) {
  switch (action.kind) {
    case kStartFight:
      StartFight();
      break;
    case kTimeOverDecision: {
      // Looked up when the action comes due, because a fighter may have been destroyed during the
      // delay.
      fight::FighterController* one = p1Fighter.get();
      fight::FighterController* two = p2Fighter.get();
      if (action.arg == kPlayer2Loses) {
        // EndRound() is called on the loser, while a draw starts a new round through player 1's
        // fighter alone.
        if (two) two->EndRound();
      } else if (action.arg == kNoWinner) {
        if (one) one->NewRound();
      } else if (one) {
        one->EndRound();
      }
      break;
    }
    default:
      engine::Log::warning("VelkanBattle: unknown delayed action " + std::to_string(action.kind));
      break;
  }
}

void VelkanBattle::PauseGame(bool pause) {
  // One menu at a time: no pause menu over the revive offer or the result.
  if (pause && (reviveOfferOpen_ || attemptEnded_)) return;
  // Already stopped (paused, or held by the training aids): nothing to do.
  if (pause && engine::Time::timeScale() <= 0.0) return;
  BattleTime& time = BattleTime::getInstance();
  // The configured speed is handed over before the pause flag, so a changed setting takes effect
  // on resuming.
  time.setGameSpeed(config->gameSpeed);
  time.setPaused(pause);
  OnGamePaused(pause);
  AdController* ads = AdController::instance;
  if (pause) {
    if (ads) {
      ads->ShowInterstitial(false, false);
      ads->ShowBanner();
    }
    gameState_ = State::Paused;
  } else {
    if (ads) ads->HideBanner();
    gameState_ = State::InGame;
  }
}

// Judged by the time scale and not by gameState_, so a freeze by the training aids counts as
// paused as well.
bool VelkanBattle::isPaused() const { return engine::Time::timeScale() <= 0.0; }

void VelkanBattle::StartSlowMotion(float factor) {
  BattleTime& time = BattleTime::getInstance();
  // Slow motion works from the configured speed, so that is refreshed first, both here and when it
  // ends.
  time.setGameSpeed(config->gameSpeed);
  time.startSlowMotion(factor);
}

void VelkanBattle::EndSlowMotion() {
  BattleTime& time = BattleTime::getInstance();
  time.setGameSpeed(config->gameSpeed);
  time.endSlowMotion();
}

// Restores the full round time and reports it at once, but leaves pauseTimer alone, so a stopped
// clock stays stopped.
void VelkanBattle::ResetTimer() {
  timer = config->roundOptions.roundTime;
  intTimer = static_cast<std::int32_t>(timer);
  OnTimer(timer);
}

void VelkanBattle::PauseTimer() {
  pauseTimer = true;
  // Also stops the count of fighting time that feeds durationMs.
  roundFighting_ = false;
}

fight::FighterController* VelkanBattle::GetFighter(int player) const {
  if (player == 1) return p1Fighter.get();
  if (player == 2) return p2Fighter.get();
  return nullptr;
}

void VelkanBattle::onDestroy() {
  detachRewardedAdHandlers();
  // The app or the fight globals may already be gone during shutdown, so both are looked up in
  // ways that can return null.
  if (auto* app = engine::App::currentOrNull()) {
    if (auto* g = app->singletons().find<fight::FightGlobals>()) {
      g->delayedActions.removeHandler(fight::DelayedTarget::BattleHub);
      for (auto& seat : g->playerControllers) {
        // The computer controllers added in awake() belong to this battle's object, so the seats
        // must let go of them before they disappear with it.
        if (fight::PlayerController* controller = seat.get()) controller->setCpuController(nullptr);
      }
    }
  }
  if (instance == this) instance = nullptr;
  clearInstance(this);
}

}  // namespace velkan
