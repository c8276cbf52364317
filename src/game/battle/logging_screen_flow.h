#pragma once
// LoggingScreenFlow: a stand-in for the game's screen switcher in the
// battle scene while none is installed: it serves the framework's
// ScreenFlow by logging each screen the framework asks for
// ("ScreenFlow: StartStoryModeFailScreen") and remembering the last one.
// It installs itself only when the framework has no screen flow and steps
// aside when it is destroyed.

#include <string>
#include <vector>

#include "engine/component.h"
#include "fight/ports/screen_flow.h"

namespace velkan {

class LoggingScreenFlow : public engine::Component, public fight::ScreenFlow {
 public:
  // Every screen asked for, in order.
  const std::vector<std::string>& requests() const { return requests_; }
  bool installed() const { return installed_; }

  fight::GameScreen* currentScreen() const override { return nullptr; }
  void HideScreen(fight::GameScreen* screen) override;
  void StartMainMenuScreen() override { note("StartMainMenuScreen"); }
  void StartMainMenuScreen(float) override { note("StartMainMenuScreen"); }
  void StartStoryModeCongratulationsScreen() override { note("StartStoryModeCongratulationsScreen"); }
  void StartStoryModeFailScreen() override { note("StartStoryModeFailScreen"); }
  void StartVersusModeScreen() override { note("StartVersusModeScreen"); }
  void StartVersusModeAfterBattleScreen() override { note("StartVersusModeAfterBattleScreen"); }
  void StartCharacterSelectionScreen() override { note("StartCharacterSelectionScreen"); }
  void StartStageSelectionScreen() override { note("StartStageSelectionScreen"); }
  void StartLoadingBattleScreen() override { note("StartLoadingBattleScreen"); }
  void StartPlayerVersusPlayer() override { note("StartPlayerVersusPlayer"); }
  void StartPlayerVersusCpu() override { note("StartPlayerVersusCpu"); }
  void StartCpuVersusCpu() override { note("StartCpuVersusCpu"); }

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void note(const std::string& screen);
  std::vector<std::string> requests_;
  bool installed_ = false;
};

}  // namespace velkan
