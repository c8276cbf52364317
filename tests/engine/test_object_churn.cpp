// The object tree under churn: many frames of random creation, destruction,
// activation, enabling, reparenting and tasks, done from inside hooks and
// tasks as game code does. Every component's hooks must keep lifecycle
// order, and nothing may touch freed memory (run under ASan in CI).

#include <gtest/gtest.h>

#include <map>

#include "engine/handle.h"
#include "engine/random.h"
#include "engine/task.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Handle;

// What one component has seen; checked at every hook.
struct HookHistory {
  // Counts rather than flags, so that a second call of the same hook shows up.
  int awake = 0, start = 0, destroyed = 0;
  bool enabled = false;  // between onEnable and onDisable
  // Faults are collected here and reported with the component's id once the run is over.
  std::vector<std::string> faults;
};

class Churner;
// Shared by the test, the scene and every Churner. Components keep a plain pointer to it and write
// to it even in onDestroy(), so it has to outlive them. A std::map keeps references to its entries
// valid when a nested act() adds more.
struct World {
  engine::App* app = nullptr;
  engine::Random random;
  std::map<int, HookHistory> history;
  std::vector<Handle<GameObject>> objects;
  // Numbers the components and is never reused, so each history belongs to one component.
  int nextId = 0;
  void act();
};

class Churner : public engine::Component {
 public:
  Churner(World* world, int id) : world_(world), id_(id) {}
  std::string typeName() const override { return "Churner"; }

 protected:
  void awake() override {
    auto& h = history();
    if (h.awake++ != 0) fault("second awake");
    if (!gameObject().activeInHierarchy()) fault("awake while inactive");
  }
  void onEnable() override {
    auto& h = history();
    if (h.awake == 0) fault("onEnable before awake");
    if (h.enabled) fault("onEnable twice");
    h.enabled = true;
  }
  void onDisable() override {
    auto& h = history();
    if (!h.enabled) fault("onDisable without onEnable");
    h.enabled = false;
  }
  void start() override {
    auto& h = history();
    if (h.start++ != 0) fault("second start");
    if (!h.enabled) fault("start while disabled");
    maybeAct();
  }
  void update() override {
    auto& h = history();
    if (h.start == 0) fault("update before start");
    if (!h.enabled) fault("update while disabled");
    maybeAct();
  }
  void fixedUpdate() override {
    if (history().start == 0) fault("fixedUpdate before start");
    maybeAct();
  }
  void onDestroy() override {
    auto& h = history();
    if (h.destroyed++ != 0) fault("second onDestroy");
    if (h.enabled) fault("onDestroy while enabled");
    maybeAct();
  }

 private:
  // Makes the entry on the first hook, so a component that never had a hook has none. onDestroy()
  // fetches it before raising the count, so only later hooks are faulted.
  HookHistory& history() {
    auto& h = world_->history[id_];
    if (h.destroyed) fault("hook after onDestroy");
    return h;
  }
  // Looks the entry up itself: going through history() would recurse without end once the
  // component is destroyed.
  void fault(const std::string& what) { world_->history[id_].faults.push_back(what); }
  // Hooks call this last, after their checks, because act() may disable or destroy the very
  // component that is running. world_ is read again after act(), so the component's memory has to
  // last until the hook returns.
  void maybeAct() {
    if (world_->random.chance(0.2)) world_->act();
    if (world_->random.chance(0.1)) startTask(churnTask(world_));
  }
  // Static and given the World, so the coroutine does not reach through a component after a wait.
  // It runs 0 to 3 rounds, each waiting less than 0.05 s, which spreads the changes over later
  // frames.
  static engine::Task churnTask(World* world) {
    int rounds = static_cast<int>(world->random.below(4));
    for (int i = 0; i < rounds; ++i) {
      co_await engine::waitSeconds(world->random.nextDouble() * 0.05);
      world->act();
    }
  }

  World* world_;
  int id_;
};

// Makes one random change to the tree. Destruction hooks and others can call it again, so the list
// of live objects is built afresh on each call and its plain pointers are not kept.
void World::act() {
  // Live objects only; expired handles drop out.
  std::vector<GameObject*> live;
  for (auto& h : objects)
    if (h) live.push_back(h.get());
  auto pick = [&]() -> GameObject* {
    return live.empty() ? nullptr : live[random.below(static_cast<std::uint32_t>(live.size()))];
  };
  // Two of the eight draws create and one destroys an object, which helps the population to grow.
  switch (random.below(8)) {
    case 0:
    case 1: {  // create, under a random parent or as a root, maybe inactive
      GameObject* parent = random.chance(0.3) ? nullptr : pick();
      bool active = random.chance(0.8);
      std::string name = "O" + std::to_string(nextId);
      GameObject& o = parent ? parent->createChild(name, active) : app->createObject(name, active);
      objects.emplace_back(&o);
      o.addComponent<Churner>(this, nextId++);
      if (random.chance(0.3)) o.addComponent<Churner>(this, nextId++);
      break;
    }
    case 2:
      if (auto* o = pick()) o->destroy();
      break;
    case 3:
      if (auto* o = pick()) o->setActive(!o->activeSelf());
      break;
    case 4:
      if (auto* o = pick())
        if (auto* c = o->getComponent<Churner>()) c->setEnabled(!c->enabled());
      break;
    case 5:
      // The new parent may be the object itself or one of its descendants, so setParent() has to
      // cope with a request that would form a loop.
      if (auto* o = pick()) o->setParent(random.chance(0.3) ? nullptr : pick());
      break;
    case 6:
      if (auto* o = pick())
        if (auto* c = o->getComponent<Churner>(); c && random.chance(0.5)) c->destroy();
      break;
    case 7:
      // Comes up in about 1 of 160 calls (1/8 * 0.05), so scene loads stay rare between the other
      // changes.
      if (random.chance(0.05)) app->loadScene("Again");
      break;
  }
}

class TreeChurn : public EngineTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(TreeChurn, KeepsLifecycleOrderAndFreesCleanly) {
  World world;
  world.app = app.get();
  // The seed fixes the sequence of draws, so a failing run can be repeated by its parameter.
  world.random = engine::Random(GetParam(), 1);
  // Registered before the first act(), which may already ask for this scene by name.
  app->registerScene("Again", [&world](engine::App& a) {
    for (int i = 0; i < 3; ++i) {
      GameObject& o = a.createObject("S" + std::to_string(world.nextId));
      world.objects.emplace_back(&o);
      o.addComponent<Churner>(&world, world.nextId++);
    }
  });
  for (int i = 0; i < 20; ++i) world.act();
  for (int frame = 0; frame < 400; ++frame) {
    // From outside a frame too, which also keeps the population going.
    for (std::uint32_t k = world.random.below(3); k > 0; --k) world.act();
    // About one frame in ten lasts 0.05 s, three times the usual 1/60 s.
    app->stepFrame(world.random.chance(0.1) ? 0.05 : 1.0 / 60);
    if (frame % 50 == 0) app->setTimeScale(world.random.chance(0.3) ? 0.0 : 1.0);
  }
  // Has to come before the checks, as the remaining components get their onDestroy() here, and
  // while world still exists for them to write to.
  app.reset();  // teardown destroys the rest through the same hooks

  ASSERT_GT(world.nextId, 200) << "the churn made enough objects to mean something";
  int destroyedCount = 0;
  for (const auto& [id, h] : world.history) {
    for (const auto& f : h.faults) ADD_FAILURE() << "component " << id << ": " << f;
    // An awakened component needs exactly one onDestroy(); one that never awoke, for instance
    // under an inactive object, must get none.
    if (h.awake) {
      EXPECT_EQ(h.destroyed, 1) << "component " << id << " awoke but was never destroyed";
      EXPECT_FALSE(h.enabled) << "component " << id << " ended enabled";
    } else {
      EXPECT_EQ(h.destroyed, 0) << "component " << id << " destroyed without awaking";
    }
    destroyedCount += h.destroyed;
  }
  // Guards against a run that passes only because hardly anything was destroyed.
  EXPECT_GT(destroyedCount, 100);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeChurn, ::testing::Values(7u, 8u, 9u, 10u, 11u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace engine_test
