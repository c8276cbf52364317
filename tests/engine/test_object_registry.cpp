// Component types by exact name, and handles that know their object is gone.

#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/handle.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

// awoken records that the hook ran, which tells a properly attached component from one that was
// merely constructed.
struct NamedBrain : engine::Component {
  bool awoken = false;
  void awake() override { awoken = true; }
};

class Registry : public EngineTest {};

TEST_F(Registry, CreatesComponentsByExactTypeName) {
  engine::ComponentRegistry::add<NamedBrain>("NamedBrain");
  EXPECT_TRUE(engine::ComponentRegistry::has("NamedBrain"));
  EXPECT_FALSE(engine::ComponentRegistry::has("namedbrain"));
  auto& fighter = app->createObject("Fighter");
  // The result is a base pointer, null for an unknown name. Fighter is active, so awake has
  // already run when the call returns.
  engine::Component* made = fighter.addComponentByName("NamedBrain");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(fighter.getComponent<NamedBrain>(), made);
  EXPECT_TRUE(fighter.getComponent<NamedBrain>()->awoken) << "attached like any component";

  EXPECT_EQ(fighter.addComponentByName("NamedBrainX"), nullptr);
  EXPECT_TRUE(
      log.contains(engine::LogLevel::Error, "GameObject.addComponentByName: unknown component type \"NamedBrainX\""));
  // The failed call attached nothing; the one component is from the first call.
  EXPECT_EQ(fighter.components().size(), 1u);
}

TEST_F(Registry, RegistryOutlivesTheApp) {
  // Registered while the fixture's first app exists and used after makeApp has set up another, so
  // the names cannot belong to an app.
  engine::ComponentRegistry::add<NamedBrain>("KeptBrain");
  makeApp(testOptions(dir.path()));
  EXPECT_NE(app->createObject("X").addComponentByName("KeptBrain"), nullptr);
}

TEST_F(Registry, HandlesEmptyWhenTheTargetIsDestroyed) {
  auto& object = app->createObject("Target");
  auto& child = object.createChild("Child");
  auto& brain = child.addComponent<NamedBrain>();
  engine::Handle<engine::GameObject> objectHandle(&object), childHandle(&child);
  engine::Handle<NamedBrain> brainHandle(&brain);
  engine::Handle<NamedBrain> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(brainHandle.get(), &brain);
  // Destroying the parent alone must empty the handles to the child and to the child's component,
  // before any frame runs.
  object.destroy();
  EXPECT_FALSE(objectHandle);
  EXPECT_FALSE(childHandle) << "the whole subtree is gone";
  EXPECT_EQ(brainHandle.get(), nullptr);
  app->stepFrame();
  // By now the memory is released, so a handle must answer without touching its target.
  EXPECT_FALSE(brainHandle.alive());
}

}  // namespace
}  // namespace engine_test
