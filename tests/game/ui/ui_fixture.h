// UiFixture: the real menu scene "Velkan_Main" in a headless App over a fresh
// data directory, with the game's own assets and no reachable server. Tests
// drive it the way a player does: tap buttons by object name through the UI
// input dispatcher and let the frames (and fades) run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/log_capture.h"
#include "fight/ports/game_screen.h"
#include "tests/support/temp_dir.h"

namespace velkan::testing {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts (or restarts, on the same data directory) the App and loads the
  // menu scene; returns once the main menu is live and its fade is over.
  void startGame();
  void stopGame();

  // Frames for `seconds` of real time at the headless frame time.
  void runSeconds(double seconds);
  // Taps the button named `name`; true when its listeners ran.
  bool tap(const std::string& name);
  // Taps and then lets a whole default menu change (2 s) run.
  bool tapAndSettle(const std::string& name, double seconds = 2.1);

  // The live screen's object name ("" when there is none).
  std::string screenName() const;
  template <class T>
  T* screen() const;
  engine::GameObject* find(const std::string& name) const;
  bool isActive(const std::string& name) const;
  std::string text(const std::string& name) const;
  // The label text of `name` inside the object `root` (a dialog, a tile).
  std::string textIn(const std::string& root, const std::string& name) const;
  std::string texture(const std::string& name) const;

  test_support::TempDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::App> app;
};

}  // namespace velkan::testing

#include "game/ui/screen_switcher.h"

template <class T>
T* velkan::testing::UiFixture::screen() const {
  fight::GameScreen* current = ScreenSwitcher::currentScreen.get();
  return current ? dynamic_cast<T*>(current) : nullptr;
}
