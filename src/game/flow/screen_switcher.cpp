/*
 * Replaces one menu screen by the next under a colour fade. A Start function calls fadeOut(),
 * whose callback runs the matching Show function once the picture is covered; that one calls
 * revealAndHide() and then ShowScreen() with a template taken from gui() or from the story data.
 * The total fade time is halved on the way, so the t of a Show function is the time of the reveal
 * alone. A Show function whose template is missing may hand over to another Show function with the
 * same t. Shared state is currentScreen, the entry waiting for the menu scene, and the focus
 * remembered by screen name.
 */
#include "game/flow/screen_switcher.h"

#include <map>
#include <string>
#include <utility>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_order.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/records/game_gui.h"
#include "fight/ports/game_screen.h"
#include "fight/presentation/screen_fader.h"
#include "fight/ports/story_screen.h"

namespace velkan {

using fight::FightMain;
using fight::GameScreen;
using fight::ScreenTemplate;

// Follows the copy made by ShowScreen(); it becomes null when a template fails to instantiate.
engine::Handle<GameScreen> ScreenSwitcher::currentScreen;
ScreenSwitcher::ScreenChangedHandler ScreenSwitcher::OnScreenChanged;

namespace {

// The focus each hidden screen had (template name -> object name), for the scene it was in.
struct FocusMemory {
  // Used only to compare identity, never to reach into the scene.
  const engine::Scene* scene = nullptr;
  std::map<std::string, std::string> focus;
};
FocusMemory& focusMemory() {
  static FocusMemory memory;
  return memory;
}
// Entries belong to one scene: when the app has moved to another, the whole memory starts empty,
// so a screen there does not inherit a focus from before.
FocusMemory& focusMemoryOf(engine::App& app) {
  FocusMemory& memory = focusMemory();
  if (memory.scene != &app.scene()) memory = FocusMemory{&app.scene(), {}};
  return memory;
}

// Null when the app has no input dispatcher, so callers test the result.
engine::UiNavigator* navigator(engine::App& app) {
  engine::UiInputDispatcher* dispatcher = engine::UiInputDispatcher::find(app);
  return dispatcher ? &dispatcher->navigator() : nullptr;
}

// The root counts as inside itself, since the walk up the parents starts at the object.
bool isInside(const engine::GameObject& object, const engine::GameObject& root) {
  for (const engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (o == &root) return true;
  }
  return false;
}

// The hidden screen's focus, when it was on one of its own elements.
void rememberFocus(engine::App& app, GameScreen& screen) {
  // Takes the last focused element and stores its name, not its address, because the object is
  // destroyed with the screen and a later copy has new objects.
  engine::UiNavigator* nav = navigator(app);
  engine::UiElement* focused = nav ? nav->lastFocused() : nullptr;
  const std::string& name = screen.gameObject().name();
  FocusMemory& memory = focusMemoryOf(app);
  if (focused != nullptr && isInside(focused->gameObject(), screen.gameObject())) {
    memory.focus[name] = focused->gameObject().name();
  } else {
    // Focus outside this screen, or none, also removes an older entry, so the next visit starts
    // with the screen's default.
    memory.focus.erase(name);
  }
}

// Looks up the remembered name in the fresh copy. Nothing happens when the screen has no entry, or
// when the copy has no element of that name.
void restoreFocus(engine::App& app, GameScreen& screen) {
  FocusMemory& memory = focusMemoryOf(app);
  auto it = memory.focus.find(screen.gameObject().name());
  if (it == memory.focus.end()) return;
  // Copied before the erase, which would leave a reference into the map dangling. Erasing makes
  // the memory good for one return; hiding the screen writes it anew.
  const std::string element = it->second;
  memory.focus.erase(it);
  engine::GameObject* object = screen.gameObject().findDescendant(element);
  engine::UiElement* target = object ? object->getComponent<engine::UiElement>() : nullptr;
  if (engine::UiNavigator* nav = navigator(app); nav && target) nav->preferFocus(target);
}

// Returns void so that a Show function can log and leave in one return statement.
void notFound(engine::LogLevel level, const char* message) {
  engine::Log::write(level, std::string(message) + ScreenSwitcher::kTemplateHint);
}

constexpr engine::LogLevel kError = engine::LogLevel::Error;
constexpr engine::LogLevel kNote = engine::LogLevel::Info;

}  // namespace

fight::GameGUI& ScreenSwitcher::gui() { return FightMain::config().gameGUI; }

// Any negative time means the configured duration; 0 is a real value and stays 0.
float ScreenSwitcher::resolveFadeTime(float fadeTime) { return fadeTime < 0.0f ? gui().screenFadeDuration : fadeTime; }

// --- core ---

void ScreenSwitcher::ShowScreen(const ScreenTemplate* screen, Action nextScreenAction) {
  // A null or absent template is logged and leaves currentScreen as it was, so callers may pass an
  // optional template without a test of their own.
  if (screen == nullptr || !screen->present()) {
    engine::Log::error("ScreenSwitcher.ShowScreen screen not null : " + (screen ? screen->name : std::string()));
    return;
  }
  // Subscribers run before the new copy exists, while currentScreen still refers to the screen
  // before it.
  if (OnScreenChanged.hasSubscribers()) OnScreenChanged(currentScreen.get(), screen);
  engine::App& app = engine::App::current();
  GameScreen* copy = screen->instantiate(app);
  currentScreen = copy;
  // currentScreen has been overwritten by now, so a failed copy leaves no current screen.
  if (copy == nullptr) return;
  engine::GameObject& root = copy->gameObject();
  // A screen with its own canvas stays where it is; others need the main canvas as parent, if
  // there is one.
  if (root.getComponent<engine::UiCanvas>() == nullptr) {
    if (engine::GameObject* canvas = FightMain::mainCanvas()) root.setParent(canvas);
  }
  // Only a StoryScreen has somewhere to keep the next step; for other screens the action is
  // dropped.
  if (auto* story = dynamic_cast<fight::StoryScreen*>(copy)) story->nextScreenAction = std::move(nextScreenAction);
  restoreFocus(app, *copy);
  // Runs last, so the screen already has its parent, its next step and its restored focus.
  copy->OnShow();
}

// Only looks: unlike restoreFocus(), it leaves the entry in place. Empty when nothing is
// remembered.
std::string ScreenSwitcher::rememberedFocus(const std::string& screenName) {
  FocusMemory& memory = focusMemoryOf(engine::App::current());
  auto it = memory.focus.find(screenName);
  return it == memory.focus.end() ? std::string() : it->second;
}

void ScreenSwitcher::HideScreen(GameScreen* screen) {
  // Makes a second call harmless. Show functions that fall back to another one hide the same
  // currentScreen twice, and OnHide() must run once.
  if (screen == nullptr || screen->isDestroyed() || screen->wasHidden()) return;
  // Marked first, so a HideScreen() call from within OnHide() returns at once.
  screen->markHidden();
  // The focus has to be read before OnHide() and destroy(), while the element is still part of the
  // screen.
  rememberFocus(engine::App::current(), *screen);
  screen->OnHide();
  screen->gameObject().destroy();
}

// --- the shared two phases ---

void ScreenSwitcher::fadeOut(float fadeTime, InputRule input, std::function<void(float)> secondPhase) {
  // OffOn blocks input until the picture is covered, Off leaves it disabled when this function is
  // done, and Unchanged does not touch it at all.
  if (input != InputRule::Unchanged) FightMain::setInputEnabled(false);
  // Keys pressed while the picture is covered are for the screen that comes;
  // the hold ends when it has faded in (or a little later at the latest).
  if (engine::UiNavigator* nav = navigator(engine::App::current())) nav->holdPresses(fadeTime + 0.5);
  fight::ScreenFader::Fade(gui().screenFadeColor, false, fadeTime * 0.5f, 0.0f,
                           [fadeTime, input, secondPhase = std::move(secondPhase)] {
                             // Input returns before the second phase, so the incoming screen can
                             // change it again while it is being shown.
                             if (input == InputRule::OffOn) FightMain::setInputEnabled(true);
                             secondPhase(fadeTime * 0.5f);
                           });
}

// Starts the reveal and hides the old screen in the same call; the caller then shows the next one
// before returning, so the swap is done as the fade begins. When a fallback calls this again, the
// reveal is started anew and the hide finds nothing left to do.
void ScreenSwitcher::revealAndHide(float t) {
  fight::ScreenFader::Fade(gui().screenFadeColor, true, t, 0.0f, [] {
    // Ends the hold that fadeOut() began, once the reveal is complete.
    if (engine::UiNavigator* nav = navigator(engine::App::current())) nav->releasePresses();
  });
  HideScreen(currentScreen.get());
}

// The route for screens that have no slot in gui(): any template can be shown, with no fallback.
// The fade time is used as given, so a negative one is not replaced by the default.
void ScreenSwitcher::StartScreen(const fight::ScreenTemplate& screen, float fadeTime) {
  // Screen templates live for the whole run (class-wide statics).
  fadeOut(fadeTime, InputRule::OffOn, [tpl = &screen](float t) {
    revealAndHide(t);
    ShowScreen(tpl, nullptr);
  });
}

// --- main menu, intro, upgrade ---

void ScreenSwitcher::StartMainMenuScreen() { StartMainMenuScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartMainMenuScreen(float fadeTime) {
  // Input is left as it is here, unlike the OffOn of the other menus.
  fadeOut(fadeTime, InputRule::Unchanged, [](float t) { ShowMainMenuScreen(t); });
}
void ScreenSwitcher::ShowMainMenuScreen(float t) {
  revealAndHide(t);
  if (!gui().mainMenuScreen) return notFound(kError, "Main Menu Screen not found!");
  ShowScreen(gui().mainMenuScreen, nullptr);
}

void ScreenSwitcher::StartIntroScreen() { StartIntroScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartIntroScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowIntroScreen(t); });
}
void ScreenSwitcher::ShowIntroScreen(float t) {
  revealAndHide(t);
  // The intro is optional: without one the main menu opens with the same t, and nothing is logged.
  if (!gui().introScreen) return ShowMainMenuScreen(t);
  ShowScreen(gui().introScreen, nullptr);
}

void ScreenSwitcher::StartUpgradeScreen() { StartUpgradeScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartUpgradeScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowUpgradeScreen(t); });
}
void ScreenSwitcher::ShowUpgradeScreen(float t) {
  revealAndHide(t);
  if (!gui().upgradeScreen) return notFound(kError, "Upgrade Screen not found!");
  ShowScreen(gui().upgradeScreen, nullptr);
}

// --- story menus ---

void ScreenSwitcher::StartLevelsScreen(float fadeTime) {
  // The story menus take a negative time as the configured duration, which the generic menus below
  // do not.
  fadeOut(resolveFadeTime(fadeTime), InputRule::OffOn, [](float t) { ShowLevelsScreen(t); });
}
void ScreenSwitcher::ShowLevelsScreen(float t) {
  revealAndHide(t);
  if (!gui().levelsScreen) return notFound(kError, "Levels Screen not found!");
  ShowScreen(gui().levelsScreen, nullptr);
}

void ScreenSwitcher::StartCharacterSelectionStoryScreen(float fadeTime) {
  fadeOut(resolveFadeTime(fadeTime), InputRule::OffOn, [](float t) { ShowCharacterSelectionStoryScreen(t); });
}
void ScreenSwitcher::ShowCharacterSelectionStoryScreen(float t) {
  revealAndHide(t);
  if (!gui().characterSelectionScreen) return notFound(kError, "Character Selection Screen not found!");
  ShowScreen(gui().characterSelectionScreen, nullptr);
}

void ScreenSwitcher::StartCharacterSelectionFreeScreen(float fadeTime) {
  fadeOut(resolveFadeTime(fadeTime), InputRule::OffOn, [](float t) { ShowCharacterSelectionFreeScreen(t); });
}
void ScreenSwitcher::ShowCharacterSelectionFreeScreen(float t) {
  revealAndHide(t);
  // Free play has a template of its own; the story selection and the generic selection further
  // down share characterSelectionScreen.
  if (!gui().characterSelectionFreeScreen) return notFound(kError, "Character Selection Free Screen not found!");
  ShowScreen(gui().characterSelectionFreeScreen, nullptr);
}

// --- the framework's generic menus ---

void ScreenSwitcher::StartCharacterSelectionScreen() { StartCharacterSelectionScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartCharacterSelectionScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowCharacterSelectionScreen(t); });
}
void ScreenSwitcher::ShowCharacterSelectionScreen(float t) {
  revealAndHide(t);
  if (!gui().characterSelectionScreen) return notFound(kError, "Character Selection Screen not found!");
  ShowScreen(gui().characterSelectionScreen, nullptr);
}

void ScreenSwitcher::StartStageSelectionScreen() { StartStageSelectionScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartStageSelectionScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowStageSelectionScreen(t); });
}
void ScreenSwitcher::ShowStageSelectionScreen(float t) {
  revealAndHide(t);
  if (!gui().stageSelectionScreen) return notFound(kError, "Stage Selection Screen not found!");
  ShowScreen(gui().stageSelectionScreen, nullptr);
}

void ScreenSwitcher::StartLoadingBattleScreen() { StartLoadingBattleScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartLoadingBattleScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowLoadingBattleScreen(t); });
}
void ScreenSwitcher::ShowLoadingBattleScreen(float t) {
  // Locked before the loading screen is created, so its OnShow() already finds the lock in place.
  FightMain::config().lockInputs = true;
  revealAndHide(t);
  if (!gui().loadingBattleScreen) {
    notFound(kNote, "Loading Battle Screen not found!");
    return ShowMainMenuScreen(t);
  }
  ShowScreen(gui().loadingBattleScreen, nullptr);
}

void ScreenSwitcher::StartVersusModeScreen() { StartVersusModeScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartVersusModeScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowVersusModeScreen(t); });
}
void ScreenSwitcher::ShowVersusModeScreen(float t) {
  revealAndHide(t);
  if (!gui().versusModeScreen) return notFound(kNote, "Versus Mode Screen not found!");
  ShowScreen(gui().versusModeScreen, nullptr);
}

// The default here is 0, not the configured duration, so cover and reveal both get a time of 0.
void ScreenSwitcher::StartVersusModeAfterBattleScreen() { StartVersusModeAfterBattleScreen(0.0f); }
void ScreenSwitcher::StartVersusModeAfterBattleScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowVersusModeAfterBattleScreen(t); });
}
void ScreenSwitcher::ShowVersusModeAfterBattleScreen(float t) {
  revealAndHide(t);
  if (!gui().versusModeAfterBattleScreen) {
    notFound(kNote, "Versus Mode \"After Battle\" Screen not found!");
    return ShowMainMenuScreen(t);
  }
  ShowScreen(gui().versusModeAfterBattleScreen, nullptr);
}

// --- after a fight ---

void ScreenSwitcher::StartStoryModeCongratulationsScreen() {
  StartStoryModeCongratulationsScreen(gui().screenFadeDuration);
}
void ScreenSwitcher::StartStoryModeCongratulationsScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::Unchanged, [](float t) { ShowStoryModeCongratulationsScreen(t); });
}
void ScreenSwitcher::ShowStoryModeCongratulationsScreen(float t) {
  revealAndHide(t);
  if (!gui().storyModeCongratulationsScreen) {
    notFound(kNote, "Congratulations Screen not found!");
    // Congratulations are an optional step: without them the flow goes on to the ending rather
    // than to the main menu.
    return ShowStoryModeEndingScreen(t);
  }
  ShowScreen(gui().storyModeCongratulationsScreen, nullptr);
}

void ScreenSwitcher::StartStoryModeFailScreen() { StartStoryModeFailScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartStoryModeFailScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::Unchanged, [](float t) { ShowStoryModeFailScreen(t); });
}
void ScreenSwitcher::ShowStoryModeFailScreen(float t) {
  revealAndHide(t);
  if (!gui().storyModeFailScreen) {
    notFound(kNote, "Continue Screen not found!");
    return ShowMainMenuScreen(t);
  }
  ShowScreen(gui().storyModeFailScreen, nullptr);
}

void ScreenSwitcher::StartStoryModeGameOverScreen() { StartStoryModeGameOverScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartStoryModeGameOverScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowStoryModeGameOverScreen(t); });
}
void ScreenSwitcher::ShowStoryModeGameOverScreen(float t) {
  revealAndHide(t);
  if (!gui().storyModeGameOverScreen) {
    notFound(kNote, "Game Over Screen not found!");
    return ShowMainMenuScreen(t);
  }
  // The next step reuses t, which is already a half: a first fade of 0.5 gives t = 0.25, and the
  // main menu then fades for 0.25 in all, 0.125 each way.
  ShowScreen(gui().storyModeGameOverScreen, [t] { StartMainMenuScreen(t); });
}

// --- character stories ---

void ScreenSwitcher::StartStoryModeOpeningScreen() { StartStoryModeOpeningScreen(gui().screenFadeDuration); }
// Chooses the story before the fade, since the Show step has only the globals to read. It stays
// null when player 1 has no character or no story matches by name; with several matches the last
// one wins.
void ScreenSwitcher::StartStoryModeOpeningScreen(float fadeTime) {
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  const auto& player1 = g.config.player1Character;
  g.storyProgress.currentCharacterStory = nullptr;
  for (const fight::CharacterStory& story : g.characterStories) {
    // Points into characterStories, so that container must not be rebuilt while the story is in
    // progress.
    if (player1 && story.characterName == player1->characterName) g.storyProgress.currentCharacterStory = &story;
  }
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowStoryModeOpeningScreen(t); });
}
void ScreenSwitcher::ShowStoryModeOpeningScreen(float t) {
  revealAndHide(t);
  const fight::CharacterStory* story = fight::FightGlobals::getInstance().storyProgress.currentCharacterStory;
  if (story == nullptr || !story->opening) return notFound(kNote, "Opening Screen not found!");
  // Leaving the opening leads into the story battle, again with t as the fade time.
  ShowScreen(story->opening, [t] { FightMain::StartStoryModeBattle(t); });
}

void ScreenSwitcher::StartStoryModeEndingScreen() { StartStoryModeEndingScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartStoryModeEndingScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::Off, [](float t) { ShowStoryModeEndingScreen(t); });
}
void ScreenSwitcher::ShowStoryModeEndingScreen(float t) {
  revealAndHide(t);
  // Uses the story chosen by StartStoryModeOpeningScreen(). The next step is an empty function
  // rather than nullptr, so running it is valid and does nothing.
  const fight::CharacterStory* story = fight::FightGlobals::getInstance().storyProgress.currentCharacterStory;
  // No test of its own for a missing ending: ShowScreen logs it.
  ShowScreen(story ? &story->ending : nullptr, [] {});
}

void ScreenSwitcher::StartStoryModeConversationBeforeBattleScreen(const ScreenTemplate* conversationScreen) {
  StartStoryModeConversationBeforeBattleScreen(conversationScreen, gui().screenFadeDuration);
}
// The template pointer is carried through the fade and must still be valid when the picture is
// covered; null is allowed.
void ScreenSwitcher::StartStoryModeConversationBeforeBattleScreen(const ScreenTemplate* conversationScreen,
                                                                  float fadeTime) {
  fadeOut(fadeTime, InputRule::Off,
          [conversationScreen](float t) { ShowStoryModeConversationBeforeBattleScreen(conversationScreen, t); });
}
void ScreenSwitcher::ShowStoryModeConversationBeforeBattleScreen(const ScreenTemplate* conversationScreen, float t) {
  // Without a conversation the loading screen takes over at once. It does its own reveal and hide,
  // so this test can stand before them.
  if (conversationScreen == nullptr || !conversationScreen->present()) return ShowLoadingBattleScreen(t);
  revealAndHide(t);
  // The conversation leads to the loading screen through a complete fade of its own, with t as its
  // total time.
  ShowScreen(conversationScreen, [t] { StartLoadingBattleScreen(t); });
}

void ScreenSwitcher::StartStoryModeConversationAfterBattleScreen(const ScreenTemplate* conversationScreen) {
  StartStoryModeConversationAfterBattleScreen(conversationScreen, gui().screenFadeDuration);
}
void ScreenSwitcher::StartStoryModeConversationAfterBattleScreen(const ScreenTemplate* conversationScreen,
                                                                 float fadeTime) {
  fadeOut(fadeTime, InputRule::Off,
          [conversationScreen](float t) { ShowStoryModeConversationAfterBattleScreen(conversationScreen, t); });
}
void ScreenSwitcher::ShowStoryModeConversationAfterBattleScreen(const ScreenTemplate* conversationScreen, float t) {
  if (conversationScreen == nullptr || !conversationScreen->present()) return;
  revealAndHide(t);
  // After the conversation the flow returns to FightMain, which continues the story, instead of
  // opening a menu from here.
  ShowScreen(conversationScreen, [t] { FightMain::StartStoryModeBattle(t); });
}

// --- network screens: the add-on is not part of this game ---

void ScreenSwitcher::showNetworkScreen(float t, const ScreenTemplate& screen, const char* missing) {
  revealAndHide(t);
  if (!FightMain::config().networkAddonInstalled) {
    engine::Log::warning("Network Addon not found!");
    return ShowMainMenuScreen(t);
  }
  if (!screen) {
    notFound(kError, missing);
    return ShowMainMenuScreen(t);
  }
  ShowScreen(screen, nullptr);
}

void ScreenSwitcher::StartNetworkGameScreen() { StartNetworkGameScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartNetworkGameScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowNetworkGameScreen(t); });
}
void ScreenSwitcher::ShowNetworkGameScreen(float t) {
  // The template is read from gui() when the picture is already covered, not when the fade starts.
  showNetworkScreen(t, gui().networkGameScreen, "Network Game Screen not found!");
}

void ScreenSwitcher::StartBluetoothGameScreen() { StartBluetoothGameScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartBluetoothGameScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowBluetoothGameScreen(t); });
}
void ScreenSwitcher::ShowBluetoothGameScreen(float t) {
  showNetworkScreen(t, gui().bluetoothGameScreen, "Bluetooth Game Screen not found!");
}

void ScreenSwitcher::StartHostGameScreen() { StartHostGameScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartHostGameScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowHostGameScreen(t); });
}
void ScreenSwitcher::ShowHostGameScreen(float t) {
  showNetworkScreen(t, gui().hostGameScreen, "Host Game Screen not found!");
}

void ScreenSwitcher::StartJoinGameScreen() { StartJoinGameScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartJoinGameScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowJoinGameScreen(t); });
}
void ScreenSwitcher::ShowJoinGameScreen(float t) {
  showNetworkScreen(t, gui().joinGameScreen, "Join To Game Screen not found!");
}

void ScreenSwitcher::StartConnectionLostScreen() { StartConnectionLostScreen(gui().screenFadeDuration); }
void ScreenSwitcher::StartConnectionLostScreen(float fadeTime) {
  fadeOut(fadeTime, InputRule::OffOn, [](float t) { ShowConnectionLostScreen(t); });
}
void ScreenSwitcher::ShowConnectionLostScreen(float t) {
  showNetworkScreen(t, gui().connectionLostScreen, "Connection Lost Screen not found!");
}

// --- story entry ---

void ScreenSwitcher::StartStoryMode() {
  resetStoryState();
  StartLevelsScreen(gui().screenFadeDuration);
}

// Skips the level list for a level that is already chosen: the reset does not touch
// currentLevelCode or currentChapter, so the values set by ResultsScreen::GoToNextLevel() survive
// it.
void ScreenSwitcher::StartStoryLevel() {
  resetStoryState();
  StartCharacterSelectionStoryScreen(gui().screenFadeDuration);
}

void ScreenSwitcher::StartEntryScreen() {
  const MenuEntry entry = pendingEntry_;
  // Reset before the switch, so a request counts once and the following entry opens the main menu
  // again.
  pendingEntry_ = MenuEntry::MainMenu;
  switch (entry) {
    case MenuEntry::Levels:
      return StartStoryMode();
    case MenuEntry::StoryLevel:
      return StartStoryLevel();
    case MenuEntry::MainMenu:
      break;
  }
  StartMainMenuScreen();
}

// Puts the shared story state back to the point before any battle, with player 1 under human
// control and player 2 under the CPU. A run left half-way would otherwise pass its opponents and
// its battle on to the next.
void ScreenSwitcher::resetStoryState() {
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  g.player1WonLastBattle = true;
  g.gameMode = fight::GameMode::StoryMode;
  FightMain::SetCPU(1, false);
  FightMain::SetCPU(2, true);
  fight::StoryProgress& story = g.storyProgress;
  story.currentCharacterStory = nullptr;
  story.canFightAgainstHimself = g.storyCanFightAgainstHimself;
  // -1 stands before index 0: no group and no battle has been entered yet.
  story.currentGroup = -1;
  story.currentBattle = -1;
  story.currentBattleInformation = nullptr;
  story.defeatedOpponents.clear();
}

void ScreenSwitcher::WonStoryModeBattle() { WonStoryModeBattle(gui().screenFadeDuration); }
void ScreenSwitcher::WonStoryModeBattle(float fadeTime) {
  const fight::StoryBattle* battle = fight::FightGlobals::getInstance().storyProgress.currentBattleInformation;
  // The address of the conversation is taken only when there is a battle; otherwise null is passed
  // on instead of an address formed from a null pointer.
  StartStoryModeConversationAfterBattleScreen(battle ? &battle->conversationAfterBattle : nullptr, fadeTime);
}

}  // namespace velkan
