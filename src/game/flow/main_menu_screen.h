#pragma once
// MainMenuScreen: the hub every return to the menu scene lands on. Its
// buttons lead to story play, free mode (training), the upgrade screen, the
// achievements, the shop, the options screen, or quit; the versus and network entries exist for the
// framework's screens, which are inert in this game. Each main menu asks the
// ad controller for the banner when it starts. The coin and gem balances sit
// in the top corner.

#include "fight/ports/game_screen.h"

namespace engine {
class GameObject;
}

namespace velkan {

class MainMenuScreen : public fight::GameScreen {
 public:
  // The template: title, "StoryButton", "TrainingButton", "UpgradeButton",
  // "AchievementsButton", "ShopButton", "OptionsButton", "QuitButton", and
  // the balance boxes.
  static void build(engine::GameObject& root);

  virtual void Quit();
  virtual void GoToUpgradeScreen();
  virtual void GoToBluetoothPlayScreen();
  virtual void GoToStoryModeScreen();
  virtual void GoToVersusModeScreen();
  virtual void GoToTrainingModeScreen();
  virtual void GoToNetworkPlayScreen();
  virtual void GoToOptionsScreen();
  virtual void GoToAchievementsScreen();
  virtual void GoToShopScreen();
  // The list of saved replays.
  virtual void GoToReplaysScreen();

  // The switcher's two-phase change to the framework's options screen.
  static void StartOptionsScreen();

 protected:
  void start() override;
};

}  // namespace velkan
