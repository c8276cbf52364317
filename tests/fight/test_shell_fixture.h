/*
 * Gives each test its own App and puts recording fakes behind the global ports. SetUp() creates
 * the App and then points FightGlobals at the fixture's fakes, so code that goes through those
 * ports ends up in their `calls` and `tries` lists, which the test reads back. Tests that need a
 * battle call startFightMain() after that. TearDown() destroys the App while the fakes, the log
 * capture and the data directory still exist.
 */
#pragma once
// Shared fixture of the framework shell's tests: a headless App in a fresh
// data directory with a log capture, and recording fakes of the ports the
// game implements (screen flow, sound, ads).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "fight/ports/ad_port.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/ports/game_screen.h"
#include "fight/ports/screen_flow.h"
#include "fight/ports/sound_port.h"
#include "tests/support/temp_dir.h"

namespace fight_test {

// Records every call as its name; the current screen is settable.
class FakeScreenFlow : public fight::ScreenFlow {
 public:
  std::vector<std::string> calls;
  engine::Handle<fight::GameScreen> current;

  fight::GameScreen* currentScreen() const override { return current.get(); }
  void HideScreen(fight::GameScreen* screen) override {
    calls.push_back(screen ? "HideScreen " + screen->name() : "HideScreen none");
    // The call is logged even for null or an already hidden screen, but the hiding itself happens
    // once. markHidden() comes before OnHide(), so an OnHide() that asks to hide the same screen
    // again doesn't recurse; the object is destroyed last, after OnHide() has used it.
    if (screen && !screen->wasHidden()) {
      screen->markHidden();
      screen->OnHide();
      screen->gameObject().destroy();
    }
  }
  // The Start methods only log: `current` stays as it was, and a test that needs a new current
  // screen sets it itself.
  void StartMainMenuScreen() override { calls.push_back("StartMainMenuScreen"); }
  // std::to_string writes six decimals, so 1.5 is logged as "StartMainMenuScreen 1.500000".
  void StartMainMenuScreen(float t) override { calls.push_back("StartMainMenuScreen " + std::to_string(t)); }
  void StartStoryModeCongratulationsScreen() override { calls.push_back("StartStoryModeCongratulationsScreen"); }
  void StartStoryModeFailScreen() override { calls.push_back("StartStoryModeFailScreen"); }
  void StartVersusModeScreen() override { calls.push_back("StartVersusModeScreen"); }
  void StartVersusModeAfterBattleScreen() override { calls.push_back("StartVersusModeAfterBattleScreen"); }
  void StartCharacterSelectionScreen() override { calls.push_back("StartCharacterSelectionScreen"); }
  void StartStageSelectionScreen() override { calls.push_back("StartStageSelectionScreen"); }
  void StartLoadingBattleScreen() override { calls.push_back("StartLoadingBattleScreen"); }
  void StartPlayerVersusPlayer() override { calls.push_back("StartPlayerVersusPlayer"); }
  void StartPlayerVersusCpu() override { calls.push_back("StartPlayerVersusCpu"); }
  void StartCpuVersusCpu() override { calls.push_back("StartCpuVersusCpu"); }
};

class FakeSound : public fight::SoundPort {
 public:
  std::vector<std::string> calls;
  float bg = 1.0f;
  float fx = 1.0f;
  void PlaySound(const std::string& clip) override { calls.push_back("PlaySound " + clip); }
  // The float is left out of the log, so this entry reads the same as one from the plain overload.
  void PlaySound(const std::string& clip, float) override { calls.push_back("PlaySound " + clip); }
  void PlaySound(const std::vector<std::string>& clips) override {
    // Logs the first clip of the list, so the expected entry is predictable; an empty list logs
    // nothing.
    if (!clips.empty()) calls.push_back("PlaySound " + clips.front());
  }
  void PlayMusic(const std::string& music) override { calls.push_back("PlayMusic " + music); }
  void SetMusic(bool on) override { calls.push_back(on ? "SetMusic on" : "SetMusic off"); }
  void setBgVolume(float v) override {
    // The value goes into the field and only the name into the log, so tests check the amount
    // through bgVolume().
    bg = v;
    calls.push_back("setBgVolume");
  }
  void setSoundVolume(float v) override {
    fx = v;
    calls.push_back("setSoundVolume");
  }
  float bgVolume() const override { return bg; }
  float soundVolume() const override { return fx; }
};

class FakeAds : public fight::AdPort {
 public:
  // Returned by TryShowInterstitial() whether it is asked to check or to show; a test sets it
  // beforehand to choose the outcome.
  int result = 2;
  std::vector<bool> tries;
  int TryShowInterstitial(bool onlyCheck) override {
    tries.push_back(onlyCheck);
    return result;
  }
};

inline engine::AppOptions shellOptions(const std::filesystem::path& dataDir) {
  engine::AppOptions options;
  options.dataDir = dataDir;
  // A fixed seed, so each test's App starts from the same one.
  options.seed = 7;
  options.headless = true;
  return options;
}

class ShellTest : public ::testing::Test {
 public:
  void SetUp() override {
    app = std::make_unique<engine::App>(shellOptions(dir.path()));
    fight::FightGlobals& g = fight::FightGlobals::getInstance();
    g.screenFlow = &flow;
    g.sound = &sound;
    g.ads = &ads;
  }
  void TearDown() override { app.reset(); }

  fight::FightGlobals& globals() { return fight::FightGlobals::getInstance(); }

  // A FightMain on the shipped data with the roster's first two fighters
  // picked for players 1 and 2 and its first stage: the set-up of a battle.
  void startFightMain() {
    // The component is created before the picks are made. Player numbers count from 1 and roster
    // indices from 0, so (2, 1) gives player 2 the second fighter.
    app->createObject("FightMain").addComponent<fight::FightMain>(false);
    fight::FightMain::SetPlayerByIndex(1, 0);
    fight::FightMain::SetPlayerByIndex(2, 1);
    fight::FightMain::SetStageByIndex(0);
  }

  // Members are destroyed in reverse order, so keep `app` last: it then goes before the fakes and
  // the directory it was given, even if TearDown() has not run.
  test_support::TempDir dir;
  engine::LogCapture log;
  FakeScreenFlow flow;
  FakeSound sound;
  FakeAds ads;
  std::unique_ptr<engine::App> app;
};

}  // namespace fight_test
