/*
 * Builds a headless App with the game's long-lived controllers, sets up and loads a battle, and
 * lets tests drive it and look at the outcome. open() comes first, then configure() for the
 * fighters and loadBattle() for the scene; calls that use the scripts need a loaded battle. Frames
 * run only when a test or one of these steps asks for them, and each has the length of one fixed
 * step. Outcomes are read from the game's own records: the database through SQL, and the analytics
 * file.
 */
#include "battle_fixture.h"

#include <SQLiteCpp/Statement.h>

#include "engine/app_options.h"
#include "fight/main/fight_main.h"
#include "fight/session/fight_session.h"
#include "fight/session/fighter_controller.h"
#include "fight/session/player_controller.h"
#include "game/ads/ad_controller.h"
#include "game/battle/velkan_battle_scene.h"
#include "game/config/velkan_game_config.h"
#include "game/data/db_controller.h"
#include "game/data/game_stores.h"
#include "game/network/booking_controller.h"
#include "game/services/event_controller.h"
#include "game/services/sound_controller.h"

namespace battle_test {
namespace {

// The root has to survive scene loads, because loadBattle() loads a scene after open() and the
// controllers are needed in it.
template <class Controller>
Controller& addController(engine::App& app, const char* name) {
  engine::GameObject& root = app.createObject(name);
  root.setSurviveSceneLoad(true);
  return root.addComponent<Controller>();
}

}  // namespace

fight::InputCommand aggressor(fight::FightSim& sim, int player) {
  const fight::FighterState& self = sim.fighter(player);
  const fight::FighterState& other = sim.fighter(player == 1 ? 2 : 1);
  // gap * toward is the distance without its sign: from x 300 to an opponent at x 100 the gap is
  // -200, toward is -1 and the product 200 is more than 110, so the fighter walks toward lower x.
  const fight::Fixed gap = other.x - self.x;
  const int toward = gap > 0 ? 1 : -1;
  if (gap * toward > 110) return fight::makeCommand(toward, 0);
  // A fresh press every other step.
  if (sim.state().step % 2 == 0) return fight::makeCommand(0, 0, fight::buttonBit(fight::Button::HeavyPunch));
  return fight::InputCommand{};
}

void BattleTest::TearDown() { app.reset(); }

void BattleTest::open(const BattleOptions& options) {
  // The old App goes first, since it may still use the directory that the next line replaces.
  app.reset();
  dir = std::make_unique<test_support::TempDir>();
  engine::AppOptions appOptions;
  appOptions.dataDir = options.dataDir.empty() ? dir->path() : options.dataDir;
  appOptions.seed = 11;
  appOptions.headless = true;
  appOptions.fixedStepSeconds = options.stepSeconds;
  appOptions.headlessFrameSeconds = options.stepSeconds;
  for (const auto& [key, value] : options.settings) appOptions.settings.set(key, value);
  // Set after the test's own settings, so these two values win when ads are on.
  if (options.ads) {
    appOptions.settings.set("ads.latency_ms", "100");
    appOptions.settings.set("ads.latency_jitter_ms", "0");
  }
  app = std::make_unique<engine::App>(std::move(appOptions));
  app->registerScene(velkan::kBattleSceneName, [](engine::App& a) { velkan::buildVelkanBattleScene(a); });
  addController<velkan::VelkanGameConfig>(*app, "VelkanGameConfig");
  addController<velkan::DBController>(*app, "DBController");
  addController<velkan::BookingController>(*app, "BookingController");
  if (options.ads) addController<velkan::AdController>(*app, "AdController");
  addController<velkan::EventController>(*app, "EventController");
  addController<velkan::SoundController>(*app, "SoundController");
  velkan::startGameStores();
  fight::FightMain::loadAssets(app->assetsDir().string());
  step(1);
}

void BattleTest::configure(int p1Hero, int p2Hero, int stage, fight::GameMode mode, int levelCode) {
  // Ids start at 1 and indexes at 0, so hero 3 becomes index 2.
  fight::FightMain::SetPlayerByIndex(1, p1Hero - 1);
  fight::FightMain::SetPlayerByIndex(2, p2Hero - 1);
  fight::FightMain::SetStageByIndex(stage - 1);
  // The scripts play both sides as CPU controllers.
  fight::FightMain::SetCPU(1, true);
  fight::FightMain::SetCPU(2, true);
  fight::FightMain::SetGameMode(mode);
  if (levelCode > 0) globals().currentLevelCode = levelCode;
}

void BattleTest::loadBattle() {
  app->loadScene(velkan::kBattleSceneName);
  step(1);
  // A fatal failure leaves only this function; the script pointers are then not set for this
  // battle.
  ASSERT_NE(velkan::VelkanBattle::instance, nullptr);
  engine::GameObject& scripts = app->createObject("Scripts");
  p1Script = &scripts.addComponent<ScriptedInput>();
  p1Script->setPlayer(1);
  p2Script = &scripts.addComponent<ScriptedInput>();
  p2Script->setPlayer(2);
  // The driver's start chooses the CPU controllers; the scripts take over after it.
  step(1);
  fight::FightMain::playerController(1)->setCpuController(p1Script);
  fight::FightMain::playerController(2)->setCpuController(p2Script);
}

bool BattleTest::revivePanelShown() const {
  engine::GameObject* panel =
      velkan::VelkanBattle::instance ? velkan::VelkanBattle::instance->revivePanel.get() : nullptr;
  return panel && panel->activeSelf();
}

bool BattleTest::runToFightEnd(int maxFrames) {
  return runUntil(
      [this] { return battle().gameState() == velkan::VelkanBattle::State::Complete || revivePanelShown(); },
      maxFrames);
}

// Changes the life in the simulation at once; afterStep() then brings the fighter's records up to
// date without waiting for a frame.
void BattleTest::setLife(int player, int life) {
  sim().apply({fight::ControlKind::SetLife, static_cast<std::uint8_t>(player), false, false, life});
  if (fight::FighterController* fighter = battle().GetFighter(player)) fighter->afterStep();
}

std::vector<long long> BattleTest::column(const std::string& sql) {
  std::vector<long long> out;
  SQLite::Statement query(velkan::DBController::con(), sql);
  while (query.executeStep()) out.push_back(query.getColumn(0).getInt64());
  return out;
}

std::vector<std::string> BattleTest::texts(const std::string& sql) {
  std::vector<std::string> out;
  SQLite::Statement query(velkan::DBController::con(), sql);
  while (query.executeStep()) out.push_back(query.getColumn(0).getString());
  return out;
}

// Needs a loaded battle, since both script pointers are used. A null script makes a fighter stand
// still.
void BattleTest::letWin(int winner) {
  (winner == 1 ? p1Script : p2Script)->script = aggressor;
  (winner == 1 ? p2Script : p1Script)->script = nullptr;
}

// Takes the first column of the first row, which suits a COUNT query; no rows give 0, the same as
// a counted 0.
long long BattleTest::count(const std::string& sql) {
  const auto values = column(sql);
  return values.empty() ? 0 : values.front();
}

// Reads the whole file again on each call, and needs the EventController that open() adds.
std::vector<sdk::AnalyticsEvent> BattleTest::analytics() {
  return sdk::AnalyticsService::readFile(velkan::EventController::instance->service()->file());
}

std::vector<std::string> BattleTest::analyticsNames() {
  std::vector<std::string> names;
  for (const auto& event : analytics()) names.push_back(event.name);
  return names;
}

}  // namespace battle_test
