#pragma once
// ScreenSwitcher: the flow between the game's full-screen menus. Exactly one
// menu screen is live at a time: the switcher builds it from a template of
// the screen set (GameGUI), keeps it as currentScreen and destroys it when
// the next screen takes its place. Every change is a two-phase colour fade:
// the picture fades out to the screen fade colour, the old screen is hidden
// and the new one shown while the picture is covered, then it fades back in.
// The Start form of a change fades out (half the given time) and its Show
// second phase fades in (the other half) and swaps the screens.
// Class-wide only: there are no instances. Leaving the menus for a fight is
// the framework's start-game step, not a change of this class.

#include <functional>

#include "engine/handle.h"
#include "fight/session/multicast.h"

namespace fight {
class GameScreen;
struct GameGUI;
struct ScreenTemplate;
}  // namespace fight

namespace velkan {

class ScreenSwitcher {
 public:
  using Action = std::function<void()>;
  // (currentScreen before the change, the template about to be shown).
  using ScreenChangedHandler = fight::Multicast<fight::GameScreen*, const fight::ScreenTemplate*>;

  ScreenSwitcher() = delete;

  // The live screen made by the last ShowScreen; not cleared when it is
  // hidden (it then reads as none once the screen is destroyed).
  static engine::Handle<fight::GameScreen> currentScreen;
  // Raised by ShowScreen before the new screen is created.
  static ScreenChangedHandler OnScreenChanged;

  // The fixed hint that follows every "... not found!" message.
  static constexpr const char* kTemplateHint = " Set its screen template in the global configuration (GameGUI).";

  // --- core ---
  // Creates a copy of `screen`, attaches it under the main canvas (unless it
  // has a canvas of its own), hands a StoryScreen its next-screen action and
  // calls OnShow. A missing template is logged and nothing changes.
  static void ShowScreen(const fight::ScreenTemplate* screen, Action nextScreenAction);
  static void ShowScreen(const fight::ScreenTemplate& screen, Action nextScreenAction) {
    ShowScreen(&screen, std::move(nextScreenAction));
  }
  // Calls OnHide and destroys a live screen; none or an already hidden one:
  // nothing. currentScreen is left as it is.
  static void HideScreen(fight::GameScreen* screen);

  // --- the two-phase changes ---
  static void StartMainMenuScreen();
  static void StartMainMenuScreen(float fadeTime);
  static void ShowMainMenuScreen(float fadeTime);
  static void StartIntroScreen();
  static void StartIntroScreen(float fadeTime);
  static void ShowIntroScreen(float fadeTime);
  static void StartUpgradeScreen();
  static void StartUpgradeScreen(float fadeTime);
  static void ShowUpgradeScreen(float fadeTime);
  // A negative fadeTime means GameGUI.screenFadeDuration.
  static void StartLevelsScreen(float fadeTime);
  static void ShowLevelsScreen(float fadeTime);
  static void StartCharacterSelectionStoryScreen(float fadeTime);
  static void ShowCharacterSelectionStoryScreen(float fadeTime);
  static void StartCharacterSelectionFreeScreen(float fadeTime);
  static void ShowCharacterSelectionFreeScreen(float fadeTime);
  static void StartCharacterSelectionScreen();
  static void StartCharacterSelectionScreen(float fadeTime);
  static void ShowCharacterSelectionScreen(float fadeTime);
  static void StartStageSelectionScreen();
  static void StartStageSelectionScreen(float fadeTime);
  static void ShowStageSelectionScreen(float fadeTime);
  static void StartLoadingBattleScreen();
  static void StartLoadingBattleScreen(float fadeTime);
  static void ShowLoadingBattleScreen(float fadeTime);
  static void StartVersusModeScreen();
  static void StartVersusModeScreen(float fadeTime);
  static void ShowVersusModeScreen(float fadeTime);
  // The parameterless form switches without fading (fadeTime 0).
  static void StartVersusModeAfterBattleScreen();
  static void StartVersusModeAfterBattleScreen(float fadeTime);
  static void ShowVersusModeAfterBattleScreen(float fadeTime);
  static void StartStoryModeCongratulationsScreen();
  static void StartStoryModeCongratulationsScreen(float fadeTime);
  static void ShowStoryModeCongratulationsScreen(float fadeTime);
  static void StartStoryModeFailScreen();
  static void StartStoryModeFailScreen(float fadeTime);
  static void ShowStoryModeFailScreen(float fadeTime);
  static void StartStoryModeGameOverScreen();
  static void StartStoryModeGameOverScreen(float fadeTime);
  static void ShowStoryModeGameOverScreen(float fadeTime);
  static void StartStoryModeOpeningScreen();
  static void StartStoryModeOpeningScreen(float fadeTime);
  static void ShowStoryModeOpeningScreen(float fadeTime);
  static void StartStoryModeEndingScreen();
  static void StartStoryModeEndingScreen(float fadeTime);
  static void ShowStoryModeEndingScreen(float fadeTime);
  static void StartStoryModeConversationBeforeBattleScreen(const fight::ScreenTemplate* conversationScreen);
  static void StartStoryModeConversationBeforeBattleScreen(const fight::ScreenTemplate* conversationScreen,
                                                           float fadeTime);
  static void ShowStoryModeConversationBeforeBattleScreen(const fight::ScreenTemplate* conversationScreen,
                                                          float fadeTime);
  static void StartStoryModeConversationAfterBattleScreen(const fight::ScreenTemplate* conversationScreen);
  static void StartStoryModeConversationAfterBattleScreen(const fight::ScreenTemplate* conversationScreen,
                                                          float fadeTime);
  static void ShowStoryModeConversationAfterBattleScreen(const fight::ScreenTemplate* conversationScreen,
                                                         float fadeTime);
  static void StartNetworkGameScreen();
  static void StartNetworkGameScreen(float fadeTime);
  static void ShowNetworkGameScreen(float fadeTime);
  static void StartBluetoothGameScreen();
  static void StartBluetoothGameScreen(float fadeTime);
  static void ShowBluetoothGameScreen(float fadeTime);
  static void StartHostGameScreen();
  static void StartHostGameScreen(float fadeTime);
  static void ShowHostGameScreen(float fadeTime);
  static void StartJoinGameScreen();
  static void StartJoinGameScreen(float fadeTime);
  static void ShowJoinGameScreen(float fadeTime);
  static void StartConnectionLostScreen();
  static void StartConnectionLostScreen(float fadeTime);
  static void ShowConnectionLostScreen(float fadeTime);

  // --- the game's own screens (not in GameGUI's set) ---
  // The same two-phase change to `screen`, input off while the picture is
  // covered: the achievements, shop and replays screens.
  static void StartScreen(const fight::ScreenTemplate& screen, float fadeTime);

  // --- story entry and won battles ---
  // Story state reset (story mode, player 2 under computer control), then
  // the level selection.
  static void StartStoryMode();
  // The same reset, then the story hero selection of the current level.
  static void StartStoryLevel();

  // --- the menu the menu scene opens with ---
  // The results screen leaves the battle for a menu deeper than the main
  // menu: the next main-menu request of the menu scene's start opens it
  // instead (once).
  enum class MenuEntry { MainMenu, Levels, StoryLevel };
  static void setPendingEntry(MenuEntry entry) { pendingEntry_ = entry; }
  static MenuEntry pendingEntry() { return pendingEntry_; }
  // The pending menu (and clears it), or the main menu.
  static void StartEntryScreen();
  static void WonStoryModeBattle();
  static void WonStoryModeBattle(float fadeTime);

  // --- entries of the framework's versus and network menus: no effect ---
  static void StartPlayerVersusPlayer() {}
  static void StartPlayerVersusPlayer(float) {}
  static void StartPlayerVersusCpu() {}
  static void StartPlayerVersusCpu(float) {}
  static void StartCpuVersusCpu() {}
  static void StartCpuVersusCpu(float) {}
  static void StartNetworkGame(float, int, bool) {}
  static void GoToNetworkGameScreen() {}
  static void GoToNetworkGameScreen(float) {}

  // The screen set of the framework's global configuration.
  static fight::GameGUI& gui();

  // The focus a hidden screen had, by the screen's template name: the same
  // screen shown again in the same scene starts there (once), so coming
  // back from Options leaves the focus on Options.
  static std::string rememberedFocus(const std::string& screenName);
  // fadeTime, or screenFadeDuration when it is negative.
  static float resolveFadeTime(float fadeTime);

 private:
  enum class InputRule { OffOn, Unchanged, Off };
  static void resetStoryState();
  static inline MenuEntry pendingEntry_ = MenuEntry::MainMenu;
  // First phase: fade out over fadeTime x 0.5, then `secondPhase(fadeTime x 0.5)`.
  static void fadeOut(float fadeTime, InputRule input, std::function<void(float)> secondPhase);
  // Start of every second phase: fade in over `t`, hide the current screen.
  static void revealAndHide(float t);
  // A network screen: the warning without the add-on, the error without the template.
  static void showNetworkScreen(float t, const fight::ScreenTemplate& screen, const char* missing);
};

}  // namespace velkan
