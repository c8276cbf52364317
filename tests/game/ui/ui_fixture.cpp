/*
 * Runs the game headless for UI tests and gives them lookups by object name. Starting always tears
 * down the previous app first, then loads the menu scene and runs frames until the main menu is
 * the current screen and its fade has passed. Taps and waits then advance that same app, while the
 * lookups read the static ScreenSwitcher::currentScreen and the app's object tree without running
 * a frame.
 */
#include "ui_fixture.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_picture.h"
#include "engine/ui/ui_tap.h"
#include "game/network/profile_controller.h"
#include "game/ui/main_menu_screen.h"
#include "game/ui/velkan_main_scene.h"
#include "tests/support/test_http_server.h"

namespace velkan::testing {

void UiFixture::SetUp() { startGame(); }

void UiFixture::TearDown() { stopGame(); }

void UiFixture::stopGame() {
  app.reset();
  // This holder is static and does not go away with the app, so it is cleared by hand; the wait in
  // startGame tests it and must see only the new app's screen.
  ScreenSwitcher::currentScreen.reset();
}

void UiFixture::startGame() {
  // The old app has to be gone before a new one opens the same data directory.
  stopGame();
  engine::AppOptions options;
  options.dataDir = dir.path();
  options.assetsDir = VELKAN_SOURCE_ASSETS;
  options.seed = 11;
  options.settings.set("server", "http://127.0.0.1:" + std::to_string(test_support::unusedLocalPort()));
  app = std::make_unique<engine::App>(options);
  registerScenes(*app);
  app->loadScene("Velkan_Main");
  app->stepFrame();
  ASSERT_TRUE(app->runUntil([this] { return screen<MainMenuScreen>() != nullptr; }, 600)) << "no main menu";
  runSeconds(1.1);  // the start-up change's fade-in
}

void UiFixture::runSeconds(double seconds) {
  // Rounds up so that the wait is not cut short: 1.0 s at 0.03 s a frame is 33.3, hence 34 frames.
  const auto frames = static_cast<std::uint64_t>(std::ceil(seconds / app->headlessFrameSeconds()));
  app->runFrames(frames);
}

bool UiFixture::tap(const std::string& name) { return engine::tapButton(*app, name); }

bool UiFixture::tapAndSettle(const std::string& name, double seconds) {
  const bool ran = tap(name);
  // The frames run even when the tap failed; the result reports the tap alone.
  runSeconds(seconds);
  return ran;
}

std::string UiFixture::screenName() const {
  fight::GameScreen* current = ScreenSwitcher::currentScreen.get();
  return current ? current->gameObject().name() : std::string();
}

engine::GameObject* UiFixture::find(const std::string& name) const {
  // The live screen first: several screens and dialogs share names.
  if (fight::GameScreen* current = ScreenSwitcher::currentScreen.get()) {
    engine::GameObject& root = current->gameObject();
    if (root.name() == name) return &root;
    if (engine::GameObject* found = root.findDescendant(name)) return found;
  }
  // Reached for objects outside the current screen, or when there is no screen.
  return app->findByName(name);
}

bool UiFixture::isActive(const std::string& name) const {
  engine::GameObject* object = find(name);
  return object != nullptr && object->activeInHierarchy();
}

std::string UiFixture::text(const std::string& name) const {
  engine::GameObject* object = find(name);
  auto* label = object ? object->getComponent<engine::UiLabel>() : nullptr;
  // The placeholder names the missing label in a failed comparison and keeps it apart from a label
  // whose text is empty.
  return label ? label->text() : "<no label " + name + ">";
}

std::string UiFixture::textIn(const std::string& root, const std::string& name) const {
  // Searches the whole app for the root, without the preference for the live screen that find()
  // has.
  engine::GameObject* parent = app->findByName(root);
  engine::GameObject* object = parent ? parent->findDescendant(name) : nullptr;
  auto* label = object ? object->getComponent<engine::UiLabel>() : nullptr;
  return label ? label->text() : "<no label " + root + "/" + name + ">";
}

std::string UiFixture::texture(const std::string& name) const {
  engine::GameObject* object = find(name);
  auto* picture = object ? object->getComponent<engine::UiPicture>() : nullptr;
  return picture ? picture->texture() : "<no picture " + name + ">";
}

}  // namespace velkan::testing
