// Scene loads: builders by name, the end-of-frame load that keeps only the
// surviving roots, the last request winning, and the long-lived controller
// pattern (class-wide instance; a later copy destroys itself).

#include <gtest/gtest.h>

#include "engine/singletons.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::LogLevel;

// Registers two scenes whose builders write to the shared event list, so tests can see when a
// build ran. The Menu builder also writes the root count it finds, which shows what was left when
// it started.
class SceneLoad : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    app->registerScene("Menu", [this](engine::App& a) {
      events.push_back("build Menu with " + std::to_string(a.scene().rootCount()) + " roots");
      addProbe(a.createObject("MenuRoot"), "menu");
    });
    app->registerScene("Battle", [this](engine::App& a) {
      events.push_back("build Battle");
      addProbe(a.createObject("BattleRoot"), "battle");
    });
  }
};

TEST_F(SceneLoad, LoadHappensAtEndOfFrameAndKeepsOnlySurvivingRoots) {
  auto& keeper = app->createObject("Keeper");
  keeper.setSurviveSceneLoad(true);
  auto& keptChild = keeper.createChild("KeptChild");
  addProbe(keptChild, "keptChild");
  auto& flaggedChild = app->createObject("Plain").createChild("FlaggedChild");
  flaggedChild.setSurviveSceneLoad(true);  // counts on roots only
  addProbe(flaggedChild, "flaggedChild");
  auto& updater = addProbe(app->createObject("Updater"), "updater");
  // The load is asked for in the middle of a frame, yet it must take effect only once the frame's
  // updates are over.
  updater.onUpdate = [](Probe& self) {
    self.app().loadScene("Menu");
    self.onUpdate = nullptr;
  };
  app->stepFrame();
  EXPECT_EQ(app->scene().name(), "Menu");
  // keptChild is missing here because its root survives; the flagged child goes down with its
  // unflagged root.
  EXPECT_EQ(only(events, "onDestroy"), (Events{"flaggedChild.onDestroy", "updater.onDestroy"}));
  // The old roots are gone before the builder runs; survivors stay.
  auto built = std::find(events.begin(), events.end(), "build Menu with 1 roots");
  ASSERT_NE(built, events.end());
  EXPECT_LT(std::find(events.begin(), events.end(), "updater.onDestroy"), built);
  EXPECT_EQ(app->find("Keeper/KeptChild"), &keptChild);
  EXPECT_NE(app->find("MenuRoot"), nullptr);
  EXPECT_EQ(app->find("Plain"), nullptr);
  EXPECT_EQ(app->scene().rootCount(), 2u);
}

TEST_F(SceneLoad, LastRequestInAFrameWinsWithAWarning) {
  app->loadScene("Menu");
  app->loadScene("Battle");
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Scene load \"Menu\" replaced by \"Battle\""));
  app->stepFrame();
  EXPECT_EQ(app->scene().name(), "Battle");
  EXPECT_EQ(std::count(events.begin(), events.end(), "build Battle"), 1);
  // Menu's builder would have written this text, since no root exists yet, so a count of 0 shows
  // that it never ran.
  EXPECT_EQ(std::count(events.begin(), events.end(), "build Menu with 0 roots"), 0);
}

// The name must be found before the old scene is torn down, or Menu would be lost with nothing to
// replace it.
TEST_F(SceneLoad, UnknownSceneIsLoggedAndTheCurrentOneStays) {
  app->loadScene("Menu");
  app->stepFrame();
  app->loadScene("Nowhere");
  app->stepFrame();
  EXPECT_TRUE(log.contains(LogLevel::Error, "Scene \"Nowhere\" is not registered"));
  EXPECT_EQ(app->scene().name(), "Menu");
  EXPECT_NE(app->find("MenuRoot"), nullptr);
}

TEST_F(SceneLoad, BuiltObjectsAwakeAtOnceAndStartInTheNextFrame) {
  app->loadScene("Menu");
  app->stepFrame();
  // The build comes after the frame's start and update passes, so only awake and onEnable have
  // run; the next step brings start ahead of the first updates.
  EXPECT_EQ(events, (Events{"build Menu with 0 roots", "menu.awake", "menu.onEnable"}));
  events.clear();
  app->stepFrame();
  EXPECT_EQ(events, (Events{"menu.start", "menu.fixedUpdate", "menu.update"}));
}

TEST_F(SceneLoad, BuilderExceptionIsLoggedAndTheLoopGoesOn) {
  app->registerScene("Broken", [](engine::App& a) {
    a.createObject("Half");
    throw std::runtime_error("no data");
  });
  app->loadScene("Broken");
  app->stepFrame();
  EXPECT_TRUE(log.contains(LogLevel::Error, "Scene builder \"Broken\" threw: no data"));
  app->stepFrame();
  // Objects made before the throw stay in the scene; there is no rollback.
  EXPECT_NE(app->find("Half"), nullptr);
}

// A long-lived controller in the usual one-line form.
class Controller : public engine::Component {
 public:
  static inline Controller* instance = nullptr;
  static inline int awakeBodies = 0;
  static inline int destroyed = 0;

 protected:
  void awake() override {
    // Returns false for a copy that finds the slot taken. Leaving at once keeps that copy from
    // being counted or marked to survive the load.
    if (!engine::claimInstance(this, instance)) return;
    ++awakeBodies;
    gameObject().setSurviveSceneLoad(true);
  }
  // Only counts. The slot is cleared without help from this class, which the tests below check.
  void onDestroy() override { ++destroyed; }
};

class ControllerInstance : public SceneLoad {
 public:
  void SetUp() override {
    SceneLoad::SetUp();
    // These statics outlive a test's app, so a leftover value would leak into the next test.
    Controller::instance = nullptr;
    Controller::awakeBodies = 0;
    Controller::destroyed = 0;
    // Each load of Main makes a new Controller, which is how a second copy arises while the first
    // survives.
    app->registerScene("Main", [](engine::App& a) {
      a.createObject("Controller").addComponent<Controller>();
      a.createObject("Screen");
    });
  }
};

TEST_F(ControllerInstance, SecondCopyDestroysItselfAndLeavesTheFirst) {
  app->loadScene("Main");
  app->stepFrame();
  Controller* first = Controller::instance;
  ASSERT_NE(first, nullptr);
  app->loadScene("Main");  // the menu scene again
  app->stepFrame();
  EXPECT_EQ(Controller::instance, first);
  EXPECT_EQ(Controller::awakeBodies, 1);
  EXPECT_EQ(Controller::destroyed, 1);
  int controllers = 0;
  for (GameObject* root : app->scene().roots()) controllers += root->name() == "Controller";
  EXPECT_EQ(controllers, 1);
  EXPECT_EQ(app->scene().rootCount(), 2u);
}

TEST_F(ControllerInstance, InstanceIsClearedWhenItsControllerIsDestroyed) {
  app->loadScene("Main");
  app->stepFrame();
  Controller::instance->gameObject().destroy();
  EXPECT_NE(Controller::instance, nullptr) << "cleared with the component, at the end of the frame";
  app->stepFrame();
  EXPECT_EQ(Controller::instance, nullptr);
  app->loadScene("Main");
  app->stepFrame();
  EXPECT_NE(Controller::instance, nullptr) << "a new one takes the slot";
}

// The old controller still exists when the new copy takes the slot, because destroy() is completed
// only at the end of the frame. When the old one is then swept, it must not clear a slot that now
// points to the new one.
TEST_F(ControllerInstance, CopyMadeWhileTheFirstIsBeingDestroyedTakesOver) {
  app->loadScene("Main");
  app->stepFrame();
  Controller::instance->gameObject().destroy();
  auto& fresh = app->createObject("Fresh").addComponent<Controller>();
  EXPECT_EQ(Controller::instance, &fresh);
  app->stepFrame();
  EXPECT_EQ(Controller::instance, &fresh);
}

TEST_F(ControllerInstance, AppTeardownClearsTheInstance) {
  app->loadScene("Main");
  app->stepFrame();
  ASSERT_NE(Controller::instance, nullptr);
  // Destroying the app destroys the controller despite its survive flag, which covers scene loads
  // only.
  app.reset();
  EXPECT_EQ(Controller::instance, nullptr);
  EXPECT_EQ(Controller::destroyed, 1);
}

}  // namespace
}  // namespace engine_test
