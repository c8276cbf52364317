#pragma once
// GameGUI: the screen-set record of the global configuration: fade times and
// colours of menu changes, of the way into and out of a fight and of new
// rounds, and one template per screen (a missing one is simply empty).

#include "engine/color.h"
#include "fight/ports/screen_template.h"

namespace fight {

// How the UI canvas scales to the window.
struct CanvasScalerSettings {
  float referenceWidth = 1280.0f;
  float referenceHeight = 720.0f;
  // 0: match the width, 1: match the height.
  float matchWidthOrHeight = 0.5f;
};

struct GameGUI {
  bool hasGauge = true;
  float screenFadeDuration = 2.0f;
  float gameFadeDuration = 2.0f;
  float roundFadeDuration = 2.0f;
  engine::Color screenFadeColor = engine::colors::kBlack;
  engine::Color gameFadeColor = engine::colors::kBlack;
  engine::Color roundFadeColor = engine::colors::kBlack;
  bool useCanvasScaler = false;
  CanvasScalerSettings canvasScaler;

  ScreenTemplate introScreen;
  ScreenTemplate mainMenuScreen;
  ScreenTemplate upgradeScreen;
  ScreenTemplate optionsScreen;
  ScreenTemplate creditsScreen;
  ScreenTemplate pauseScreen;
  ScreenTemplate levelsScreen;
  ScreenTemplate characterSelectionScreen;
  ScreenTemplate characterSelectionFreeScreen;
  ScreenTemplate stageSelectionScreen;
  ScreenTemplate loadingBattleScreen;
  ScreenTemplate battleGUI;
  ScreenTemplate storyModeFailScreen;
  ScreenTemplate storyModeGameOverScreen;         // builds a StoryScreen
  ScreenTemplate storyModeCongratulationsScreen;  // builds a StoryScreen
  ScreenTemplate versusModeScreen;
  ScreenTemplate versusModeAfterBattleScreen;
  ScreenTemplate connectionLostScreen;
  ScreenTemplate hostGameScreen;
  ScreenTemplate joinGameScreen;
  ScreenTemplate networkGameScreen;
  ScreenTemplate bluetoothGameScreen;
};

}  // namespace fight
