/*
 * Collects the choices for a fight in the shared globals, loads the battle scene behind a fade,
 * and steps the screen on show. The setters and StartGame work on the globals rather than on an
 * object, so what a menu picks is still there after the scene change. In each scene one instance
 * claims the role in awake(), which fills in whatever is missing: canvas, input dispatcher, assets
 * and the two player seats. start() then opens the main menu or goes straight to a fight, and the
 * update hooks do nothing on an instance that lost the claim.
 */
#include "fight/main/fight_main.h"

#include <string>
#include <utility>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/singletons.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "engine/ui/ui_navigator.h"
#include "fight/session/fuzzy_ai_controller.h"
#include "fight/ports/game_screen.h"
#include "fight/screens/generic_screens.h"
#include "fight/screens/options_screen.h"
#include "fight/ports/sound_port.h"
#include "fight/session/keyboard_input_controller.h"
#include "fight/session/player_controller.h"
#include "fight/records/roster.h"
#include "fight/records/texts.h"
#include "fight/presentation/screen_fader.h"
#include "fight/ports/screen_flow.h"
#include "fight/ports/screen_template.h"

namespace fight {

FightMain* FightMain::instance = nullptr;

namespace {

bool validPlayer(int player) { return player == 1 || player == 2; }

}  // namespace

void FightMain::SetPlayer1(std::shared_ptr<CharacterInfo> character) { SetPlayer(1, std::move(character)); }
void FightMain::SetPlayer2(std::shared_ptr<CharacterInfo> character) { SetPlayer(2, std::move(character)); }

void FightMain::SetPlayer(int player, std::shared_ptr<CharacterInfo> character) {
  if (player == 1) {
    config().player1Character = std::move(character);
  } else if (player == 2) {
    config().player2Character = std::move(character);
  } else {
    engine::Log::warning("FightMain.SetPlayer: no player " + std::to_string(player));
  }
}

void FightMain::SetStage(std::shared_ptr<StageOptions> stage) { config().selectedStage = std::move(stage); }

// The index is checked here and the player number by SetPlayer, so false can mean either was bad.
// With 4 fighters the valid indices are 0 to 3; player 3 with index 0 logs a warning, stores
// nothing and returns false.
bool FightMain::SetPlayerByIndex(int player, int rosterIndex) {
  const auto& roster = config().characters;
  if (rosterIndex < 0 || rosterIndex >= static_cast<int>(roster.size())) {
    engine::Log::warning("FightMain.SetPlayer: no fighter at roster index " + std::to_string(rosterIndex));
    return false;
  }
  SetPlayer(player, roster[static_cast<std::size_t>(rosterIndex)]);
  return validPlayer(player);
}

bool FightMain::SetStageByIndex(int stageIndex) { return globals().setStageByIndex(stageIndex); }

// Player 1 maps to element 0 and player 2 to element 1; another number is ignored without a
// warning.
void FightMain::SetCPU(int player, bool cpuControl) {
  if (validPlayer(player)) globals().cpuControlled[static_cast<std::size_t>(player - 1)] = cpuControl;
}

bool FightMain::isCPU(int player) { return globals().isCPU(player); }

// The enum is checked as a number because a cast from a stored or menu value can lie outside its
// range; a rejected level leaves the old one selected.
void FightMain::SetAIDifficulty(AIDifficultyLevel level) {
  const int code = static_cast<int>(level);
  if (code < 0 || code >= kDifficultyLevelCount) {
    engine::Log::warning("FightMain.SetAIDifficulty: no difficulty " + std::to_string(code));
    return;
  }
  config().aiOptions.selectedDifficultyLevel = level;
}

// Half of fadeTime goes to each side of the scene change: 1.0 gives 0.5 s out and 0.5 s in. Input
// is off during the first half, so a second press cannot start another fight.
void FightMain::StartGame(float fadeTime) {
  const float half = fadeTime * 0.5f;
  const engine::Color color = config().gameGUI.gameFadeColor;
  setInputEnabled(false);
  // This can run after StartGame has returned, so color and half are captured by value.
  ScreenFader::Fade(color, false, half, 0.0f, [color, half] {
    setInputEnabled(true);
    ScreenFader::Fade(color, true, half, 0.0f, nullptr);
    if (ScreenFlow* flow = globals().screenFlow) flow->HideScreen(flow->currentScreen());
    engine::App::current().loadScene(kBattleScene);
  });
}

void FightMain::StartStoryModeBattle(float fadeTime) {
  StoryProgress& story = globals().storyProgress;
  const CharacterStory* current = story.currentCharacterStory;
  if (!current) {
    engine::Log::warning("FightMain.StartStoryModeBattle: no current character story");
    return;
  }
  // Next battle: the following one of the group, else the next group's first.
  int group = story.currentGroup < 0 ? 0 : story.currentGroup;
  // Example with groups of 2 and 1 battles: at group 0, battle 1, the next index 2 is past the
  // end, so the loop moves to group 1, battle 0. A story not yet begun, with both at -1, starts at
  // 0, 0. Empty groups are skipped too.
  int battle = story.currentBattle + 1;
  while (group < static_cast<int>(current->groups.size()) &&
         battle >= static_cast<int>(current->groups[static_cast<std::size_t>(group)].size())) {
    ++group;
    battle = 0;
  }
  // Leaves before any progress is written, so a finished story keeps its last position.
  if (group >= static_cast<int>(current->groups.size())) {
    engine::Log::warning("FightMain.StartStoryModeBattle: the story of " + current->characterName +
                         " has no battle left");
    return;
  }
  const StoryBattle& next = current->groups[static_cast<std::size_t>(group)][static_cast<std::size_t>(battle)];
  story.currentGroup = group;
  story.currentBattle = battle;
  // Points into the story's own battle list, so that list must not change while this is in use.
  story.currentBattleInformation = &next;
  for (const auto& character : config().characters) {
    if (character && character->characterName == next.opponentCharacterName) SetPlayer2(character);
  }
  SetStageByIndex(next.stageIndex);
  StartGame(fadeTime);
}

const ScreenTemplate* FightMain::storyEndingScreen() {
  const CharacterStory* current = globals().storyProgress.currentCharacterStory;
  if (!current) {
    engine::Log::warning("FightMain: a story ending was asked for with no current character story");
    return nullptr;
  }
  if (!current->ending.present()) {
    engine::Log::warning("FightMain: the story of " + current->characterName + " has no ending screen");
    return nullptr;
  }
  return &current->ending;
}

// The first story with the same character name wins. The result points into the global story list
// and is not owned by the caller; null means no character or no story.
const CharacterStory* FightMain::characterStoryFor(const CharacterInfo* character) {
  if (!character) return nullptr;
  for (const CharacterStory& story : globals().characterStories) {
    if (story.characterName == character->characterName) return &story;
  }
  return nullptr;
}

void FightMain::Quit() {
  engine::Log::info("FightMain.Quit");
  engine::App::current().quit(0);
}

bool FightMain::loadAssets(const std::string& assetsDir, const std::string& language) {
  GlobalConfig& cfg = config();
  // Fighters already present mean nothing is read again, so a later call with another language
  // does not switch it.
  if (!cfg.characters.empty()) return true;
  std::vector<std::string> problems;
  auto roster = std::make_shared<const Roster>(Roster::load(assetsDir, problems));
  for (const std::string& problem : problems) engine::Log::warning(problem);
  globals().roster = roster;
  for (const FighterData& fighter : roster->fighters()) {
    // Aliasing pointer: the record shares ownership of the whole roster.
    cfg.characters.push_back(CharacterInfo::fromData(std::shared_ptr<const FighterData>(roster, &fighter)));
  }
  for (const StageData& stage : roster->stages()) {
    auto options = std::make_shared<StageOptions>();
    // Aliases the roster as the fighters do: holding one stage keeps the whole roster alive.
    options->data = std::shared_ptr<const StageData>(roster, &stage);
    options->stageName = stage.name;
    options->screenshot = "stage_" + std::to_string(stage.id);
    options->music = stage.music;
    cfg.stages.push_back(std::move(options));
  }
  const std::string langDir = assetsDir + "/lang";
  if (!LanguageOptions::available(langDir).empty()) {
    cfg.selectedLanguage.loadFile(langDir, language);
    Texts::getInstance().load(langDir, language);
  }
  // Success depends on fighters alone; missing stages or language files do not make it fail.
  return !cfg.characters.empty();
}

const AiRuleSet* FightMain::ruleSetFor(const AiInstructionSet& set) {
  const auto& roster = globals().roster;
  return roster ? roster->ruleSet(set.rules) : nullptr;
}

PlayerController* FightMain::playerController(int player) {
  if (!validPlayer(player)) return nullptr;
  return globals().playerControllers[static_cast<std::size_t>(player - 1)].get();
}

// The registered dispatcher comes first, then one found in the app. With neither, nothing happens,
// and inputEnabled() reports true.
void FightMain::setInputEnabled(bool enabled) {
  if (auto* dispatcher = globals().inputDispatcher.get()) {
    dispatcher->setInputEnabled(enabled);
  } else if (auto* any = engine::UiInputDispatcher::find(engine::App::current())) {
    any->setInputEnabled(enabled);
  }
}

bool FightMain::inputEnabled() {
  if (auto* dispatcher = globals().inputDispatcher.get()) return dispatcher->inputEnabled();
  if (auto* any = engine::UiInputDispatcher::find(engine::App::current())) return any->inputEnabled();
  return true;
}

engine::GameObject* FightMain::mainCanvas() { return globals().mainCanvas.get(); }

void FightMain::awake() {
  // A second instance stops here, before it can touch the globals.
  if (!engine::claimInstance(this, instance)) return;
  FightGlobals& g = globals();
  // The scene's main canvas with the UI input dispatcher, unless the scene
  // already made one.
  if (!g.mainCanvas) {
    engine::GameObject& canvas = app().createObject("MainCanvas");
    canvas.addComponent<engine::UiCanvas>();
    engine::RectTransform::of(canvas);
    g.mainCanvas = &canvas;
  }
  if (!g.inputDispatcher) {
    engine::UiInputDispatcher* dispatcher = engine::UiInputDispatcher::find(app());
    // Needs the canvas made above, since a new dispatcher is attached to it.
    if (!dispatcher) dispatcher = &g.mainCanvas->addComponent<engine::UiInputDispatcher>();
    g.inputDispatcher = dispatcher;
  }
  // In a fight, Start pauses and resumes (the battle's HUD reads it).
  if (auto* dispatcher = engine::UiInputDispatcher::find(app()); dispatcher && !opensMainMenu_) {
    dispatcher->navigator().setStartConfirms(false);
  }
  ScreenFader::ensure(app());
  registerFightComponents();
  installGenericScreens(g.config.gameGUI);
  if (g.config.characters.empty()) loadAssets(app().assetsDir().string());
  // Each player's seat with its human input.
  for (int player = 1; player <= 2; ++player) {
    auto& seat = g.playerControllers[static_cast<std::size_t>(player - 1)];
    // A seat that is already filled is kept, so its controllers are not made twice.
    if (seat) continue;
    engine::GameObject& child = gameObject().createChild("Player" + std::to_string(player) + "Controller");
    PlayerController& controller = child.addComponent<PlayerController>(player);
    auto& keys = child.addComponent<KeyboardInputController>();
    keys.setPlayer(player);
    controller.setHumanController(&keys);
    seat = &controller;
  }
}

void FightMain::start() {
  if (instance != this) return;
  FightGlobals& g = globals();
  // The framework's stored sound switches; the music follows its switch.
  OptionsScreen::loadSwitches();
  // Must follow loadSwitches(), or the music would obey the value from before the stored switches
  // were read.
  if (g.sound) g.sound->SetMusic(g.audio.musicEnabled);
  if (!opensMainMenu_) return;
  if (g.config.debugOptions.startGameImmediately) {
    // Fill in what the menus would have chosen.
    if (!g.config.player1Character) SetPlayerByIndex(1, 0);
    // A roster of one fighter puts index 0 on both sides; with two or more, player 2 gets index 1.
    if (!g.config.player2Character) SetPlayerByIndex(2, g.config.characters.size() > 1 ? 1 : 0);
    if (!g.config.selectedStage) SetStageByIndex(0);
    StartGame(0.0f);
    return;
  }
  if (g.screenFlow) {
    g.screenFlow->StartMainMenuScreen();
  } else {
    engine::Log::warning("FightMain: no screen flow installed; the main menu is not shown");
  }
}

void FightMain::stepCurrentScreen() {
  ScreenFlow* flow = globals().screenFlow;
  if (!flow) return;
  GameScreen* screen = flow->currentScreen();
  // A current screen that was destroyed or hidden is skipped.
  if (screen && !screen->isDestroyed() && !screen->wasHidden()) screen->DoFixedUpdate();
}

void FightMain::fixedUpdate() {
  if (instance != this) return;
  // Due actions run before the screen, so it sees their effects in the same step.
  globals().delayedActions.step();
  stepCurrentScreen();
}

void FightMain::update() {
  if (instance != this) return;
  // With time stopped the screen is stepped per frame instead, which keeps a paused fight able to
  // read its resume input. While time runs, fixedUpdate() does it, so it is not stepped twice.
  if (engine::Time::timeScale() <= 0.0) stepCurrentScreen();
}

void FightMain::onDestroy() {
  if (instance != this) return;
  // Actions of this scene's fight must not run in the next scene.
  globals().delayedActions.clear();
  FightGlobals& g = globals();
  // Dropped only once destroyed, so the next awake() builds a new canvas; a living one stays
  // registered.
  if (g.mainCanvas && g.mainCanvas->isDestroyed()) g.mainCanvas.reset();
}

}  // namespace fight
