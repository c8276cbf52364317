// Lifecycle of objects and components: hook order, activation, walks and
// deferred destruction.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/handle.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

using engine::GameObject;

// One row of the table. act drives the app and may push markers such as "--added" into the same
// list the probes write to, so expected fixes both the hook order and where each hook falls
// relative to the calls.
struct LifecycleCase {
  const char* name;
  std::function<void(EngineTest&, engine::App&, Events&)> act;
  Events expected;
};

// googletest finds this overload by argument lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleOrder : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {};

// The whole list is compared, so an extra hook fails a case just as a missing or misplaced one
// does.
TEST_P(LifecycleOrder, HooksRunInLifecycleOrder) {
  GetParam().act(*this, *app, events);
  EXPECT_EQ(events, GetParam().expected);
}

// One frame at the default step: one fixed step, then update.
const LifecycleCase kLifecycleCases[] = {
    {"AddedToActiveObjectAwakesAtOnceStartsBeforeFirstStep",
     [](EngineTest& t, engine::App& app, Events& ev) {
       auto& root = app.createObject("Root");
       // Root is already active, so awake and onEnable run inside this call and land before the
       // marker; start waits for the frame.
       t.addProbe(root, "a");
       ev.push_back("--added");
       app.stepFrame();
     },
     {"a.awake", "a.onEnable", "--added", "a.start", "a.fixedUpdate", "a.update"}},
    {"CreatedInactiveWaitsForFirstActivation",
     [](EngineTest& t, engine::App& app, Events& ev) {
       auto& root = app.createObject("Root", false);
       t.addProbe(root, "a");
       // This frame must leave no trace: the marker is the first expected entry, so neither awake
       // nor start may run while Root is inactive.
       app.stepFrame();
       ev.push_back("--activate");
       root.setActive(true);
       app.stepFrame();
     },
     {"--activate", "a.awake", "a.onEnable", "a.start", "a.fixedUpdate", "a.update"}},
    {"InactiveParentHidesChildAndReactivationDoesNotAwakeAgain",
     [](EngineTest& t, engine::App& app, Events& ev) {
       auto& root = app.createObject("Root");
       auto& child = root.createChild("Child");
       t.addProbe(child, "c");
       // The probe is on Child, yet switching off its parent runs c.onDisable at once, before the
       // component has ever started.
       root.setActive(false);
       app.stepFrame();
       ev.push_back("--on");
       // Only onEnable follows, because awake runs once per component. No frame is stepped after
       // this, so c.start is not expected either.
       root.setActive(true);
     },
     {"c.awake", "c.onEnable", "c.onDisable", "--on", "c.onEnable"}},
    {"ChildInactiveItselfStaysOffWhenParentActivates",
     [](EngineTest& t, engine::App& app, Events&) {
       auto& root = app.createObject("Root", false);
       auto& child = root.createChild("Child", false);
       t.addProbe(root, "r");
       t.addProbe(child, "c");
       // Activating the parent leaves the child's own inactive flag alone, so "c" is not even
       // awoken and the list holds nothing but "r" hooks.
       root.setActive(true);
       app.stepFrame();
     },
     {"r.awake", "r.onEnable", "r.start", "r.fixedUpdate", "r.update"}},
    {"DisabledComponentGetsNoUpdatesButWasAwoken",
     [](EngineTest& t, engine::App& app, Events& ev) {
       auto& root = app.createObject("Root");
       auto& p = t.addProbe(root, "a");
       // Disabling before the first frame holds start back: a.start appears only after the second
       // a.onEnable, in the next frame.
       p.setEnabled(false);
       app.stepFrame();
       ev.push_back("--enable");
       p.setEnabled(true);
       app.stepFrame();
     },
     {"a.awake", "a.onEnable", "a.onDisable", "--enable", "a.onEnable", "a.start", "a.fixedUpdate", "a.update"}},
    {"DestroyRunsHooksAtEndOfFrameChildrenBeforeParents",
     [](EngineTest& t, engine::App& app, Events& ev) {
       auto& root = app.createObject("Root");
       auto& child = root.createChild("Child");
       auto& grandchild = child.createChild("Grandchild");
       t.addProbe(root, "r");
       t.addProbe(child, "c");
       t.addProbe(grandchild, "g");
       app.stepFrame();
       // Drops the set-up hooks so that the expected list begins at the destruction.
       ev.clear();
       // Runs no hook itself, as the marker comes first. The next frame gives the three objects no
       // fixedUpdate or update and then tears them down deepest first: g, c, r.
       root.destroy();
       ev.push_back("--destroyed");
       app.stepFrame();
     },
     {"--destroyed", "g.onDisable", "g.onDestroy", "c.onDisable", "c.onDestroy", "r.onDisable", "r.onDestroy"}},
    {"NeverAwokenComponentGetsNoDestroyHook",
     [](EngineTest& t, engine::App& app, Events&) {
       auto& root = app.createObject("Root", false);
       t.addProbe(root, "a");
       // Root was never active, so "a" never had awake. onDestroy is paired with awake, and the
       // expected list stays empty.
       root.destroy();
       app.stepFrame();
     },
     {}},
    {"ComponentDestroyedAloneLeavesItsObject",
     [](EngineTest& t, engine::App& app, Events& ev) {
       auto& root = app.createObject("Root");
       auto& a = t.addProbe(root, "a");
       t.addProbe(root, "b");
       app.stepFrame();
       ev.clear();
       // Lookups drop "a" at once, which leaves just "b" in the count below, while its onDisable
       // and onDestroy wait until after b.update at the end of the frame.
       a.destroy();
       EXPECT_EQ(root.getComponents<Probe>().size(), 1u);
       app.stepFrame();
     },
     {"b.fixedUpdate", "b.update", "a.onDisable", "a.onDestroy"}},
};

// The case name becomes the test's suffix, so each name must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleOrder, ::testing::ValuesIn(kLifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ObjectTree : public EngineTest {};

TEST_F(ObjectTree, ObjectsCreatedDuringAWalkJoinTheNextWalk) {
  auto& root = app->createObject("Root");
  auto& spawner = addProbe(root, "spawner");
  // Limits the spawning to the first update; without it the second frame would add another child
  // and its hooks to the list.
  int spawned = 0;
  spawner.onUpdate = [&](Probe& self) {
    // The parent is active, so the new probe awakes and enables inside this call, in the middle of
    // the update walk.
    if (spawned++ == 0) addProbe(self.gameObject().createChild("New"), "new");
  };
  app->stepFrame();
  // No update for the newcomer in the walk that made it; it is started
  // before the next walk (here the drawing pass) and then walked normally.
  EXPECT_EQ(events, (Events{"spawner.awake", "spawner.onEnable", "spawner.start", "spawner.fixedUpdate",
                            "spawner.update", "new.awake", "new.onEnable", "new.start"}));
  // From the second frame on, each walk visits the newcomer after its parent: both fixed updates
  // first, then both updates.
  events.clear();
  app->stepFrame();
  EXPECT_EQ(events, (Events{"spawner.fixedUpdate", "new.fixedUpdate", "spawner.update", "new.update"}));
}

// Root is created before Victim, so the killer's update comes first and the victim is still due in
// the same walk when it is destroyed.
TEST_F(ObjectTree, DestroyDuringWalkStopsTheVictimAtOnce) {
  auto& root = app->createObject("Root");
  auto& killer = addProbe(root, "killer");
  auto& victimObject = app->createObject("Victim");
  addProbe(victimObject, "victim");
  app->stepFrame();
  events.clear();
  killer.onUpdate = [&](Probe&) { victimObject.destroy(); };
  app->stepFrame();
  // The victim loses the update it was due, yet gets its onDestroy within this same frame.
  EXPECT_EQ(only(events, "update"), (Events{"killer.update"}));
  EXPECT_EQ(only(events, "onDestroy"), (Events{"victim.onDestroy"}));
}

TEST_F(ObjectTree, DestroyDetachesAtOnceAndFreesAtEndOfFrame) {
  auto& root = app->createObject("Root");
  auto& child = root.createChild("Child");
  auto& probe = addProbe(child, "c");
  engine::Handle<GameObject> childHandle(&child);
  engine::Handle<Probe> probeHandle(&probe);
  bool freed = false;
  // Reports the moment the memory is released, which onDestroy could not show because it is a hook
  // and not the destructor.
  struct FreeFlag : engine::Component {
    bool* flag = nullptr;
    ~FreeFlag() override { *flag = true; }
  };
  // The flag must be set before the component dies, since the destructor writes through it without
  // a null check.
  child.addComponent<FreeFlag>().flag = &freed;

  child.destroy();
  EXPECT_EQ(root.childCount(), 0u);
  EXPECT_EQ(root.findChild("Child"), nullptr);
  // Handles go empty on destroy() although the object still exists in memory, so a handle tells
  // whether the target is in use, not whether it is freed.
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(probeHandle);
  // Reading through the plain reference is allowed here because the frame has not ended; after the
  // stepFrame below, child and probe dangle.
  EXPECT_TRUE(child.isDestroyed());
  EXPECT_FALSE(freed) << "memory must stay until the end of the frame";
  child.destroy();  // twice is harmless
  app->stepFrame();
  EXPECT_TRUE(freed);
}

// Rebuilds a list from inside an update: the old items leave the tree at once, so new ones can
// take their names in the same frame.
TEST_F(ObjectTree, ListRebuiltInTheFrameItsOldChildrenWereDestroyed) {
  auto& list = app->createObject("List");
  for (int i = 0; i < 3; ++i) addProbe(list.createChild("Item" + std::to_string(i)), "old");
  auto& rebuilder = addProbe(list, "list");
  std::vector<std::string> seenDuringRebuild;
  rebuilder.onUpdate = [&](Probe& self) {
    // Rebuilds once. In the first frame Item0 has no "Fresh" child, so the work runs; in the
    // second the new Item0 has one and the callback returns. The count is tested first so that
    // child(0) is not asked of an empty list.
    if (self.gameObject().childCount() == 0 || self.gameObject().child(0)->findChild("Fresh")) return;
    for (GameObject* item : self.gameObject().children()) item->destroy();
    for (int i = 0; i < 2; ++i) {
      auto& item = self.gameObject().createChild("Item" + std::to_string(i));
      item.createChild("Fresh");
      addProbe(item, "new");
    }
    // Taken while the three old items still await their end-of-frame destruction, to show that
    // children() already lists just the two new ones.
    for (GameObject* item : self.gameObject().children()) seenDuringRebuild.push_back(item->name());
  };
  app->stepFrame();
  EXPECT_EQ(seenDuringRebuild, (std::vector<std::string>{"Item0", "Item1"}));
  ASSERT_EQ(list.childCount(), 2u);
  EXPECT_NE(list.findPath("Item0/Fresh"), nullptr);
  EXPECT_NE(list.findPath("Item1/Fresh"), nullptr);
  // Three is the number of old items; the two new ones must not be swept up with them although
  // they share names.
  EXPECT_EQ(only(events, "onDestroy").size(), 3u);
  app->stepFrame();
  EXPECT_EQ(only(events, "onDestroy").size(), 3u) << "the new items live on";
}

TEST_F(ObjectTree, FindByNameAndPath) {
  auto& menu = app->createObject("Menu");
  auto& panel = menu.createChild("Panel");
  auto& ok = panel.createChild("Ok");
  auto& other = app->createObject("Other");
  auto& deepOk = other.createChild("Box").createChild("Ok");

  // A null expected means the query must find nothing.
  struct Row {
    const char* query;
    GameObject* expected;
  };
  // find() walks from a root and each step must be a direct child: "Menu/Ok" fails because Ok lies
  // below Panel. A leading slash makes no difference.
  for (const Row& row :
       {Row{"Menu", &menu}, Row{"Menu/Panel", &panel}, Row{"/Menu/Panel/Ok", &ok}, Row{"Other/Box/Ok", &deepOk},
        Row{"Menu/Ok", nullptr}, Row{"Nope", nullptr}, Row{"Menu/Panel/Ok/Deeper", nullptr}})
    EXPECT_EQ(app->find(row.query), row.expected) << row.query;

  // Two objects are named Ok. Menu was created before Other, so its subtree is searched first and
  // Menu/Panel/Ok wins.
  EXPECT_EQ(app->findByName("Ok"), &ok) << "roots in order, depth first";
  // Searching from other limits the match to its own subtree, which picks the second Ok.
  EXPECT_EQ(other.findDescendant("Ok"), &deepOk);
  EXPECT_EQ(menu.findPath("Panel/Ok"), &ok);
  EXPECT_EQ(ok.path(), "Menu/Panel/Ok");
  EXPECT_EQ(app->findByName("Missing"), nullptr);
}

TEST_F(ObjectTree, ReparentingMovesTheSubtreeAndUpdatesActivity) {
  auto& shown = app->createObject("Shown");
  auto& hidden = app->createObject("Hidden", false);
  auto& item = shown.createChild("Item");
  addProbe(item, "i");
  app->stepFrame();
  events.clear();

  // Item keeps its own active flag, but its new parent is inactive, so onDisable runs inside this
  // call without waiting for a frame.
  item.setParent(&hidden);
  EXPECT_EQ(events, (Events{"i.onDisable"}));
  EXPECT_EQ(hidden.findChild("Item"), &item);
  EXPECT_EQ(shown.childCount(), 0u);

  // Item is now a child of Hidden, so this would make Hidden its own ancestor. The call logs an
  // error and leaves the tree as it was.
  hidden.setParent(&item);  // a cycle is refused
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "GameObject.setParent: \"Hidden\" cannot move below itself"));
  EXPECT_TRUE(hidden.isRoot());

  // A null parent makes the item a root. Nothing above it is inactive any more, so it is enabled
  // at once, with no second awake.
  item.setParent(nullptr);
  EXPECT_TRUE(item.isRoot());
  EXPECT_EQ(app->find("Item"), &item);
  EXPECT_EQ(events, (Events{"i.onDisable", "i.onEnable"}));
}

TEST_F(ObjectTree, GetComponentFindsDerivedTypesAndSkipsDestroyed) {
  struct Base : engine::Component {};
  struct Derived : Base {};
  auto& root = app->createObject("Root");
  auto& child = root.createChild("Child");
  auto& derived = child.addComponent<Derived>();
  // getComponent looks at the object itself and not below it; the InChildren form is what reaches
  // the child.
  EXPECT_EQ(root.getComponent<Base>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Base>(), &derived);
  // Asking a component searches the object it is attached to, so it can find itself.
  EXPECT_EQ(derived.getComponent<Derived>(), &derived);
  derived.destroy();
  EXPECT_EQ(child.getComponent<Base>(), nullptr);
}

// Lookup results may be remembered per type, so each add or destroy must discard them. The steps
// alternate queries and changes, so that a stale answer would show in the next line.
TEST_F(ObjectTree, GetComponentAnswersFollowEveryAddAndRemoval) {
  struct Base : engine::Component {};
  struct Derived : Base {};
  struct Other : engine::Component {};
  using Bases = std::vector<Base*>;
  auto& object = app->createObject("Object");
  EXPECT_EQ(object.getComponent<Base>(), nullptr);  // a remembered miss
  EXPECT_EQ(object.getComponents<Base>(), Bases{});
  // The earlier miss for Base must be forgotten here, even though the type added is Derived.
  auto& first = object.addComponent<Derived>();
  EXPECT_EQ(object.getComponent<Base>(), &first);
  EXPECT_EQ(object.getComponents<Base>(), Bases{&first});
  EXPECT_EQ(object.getComponent<Other>(), nullptr);
  // Added later, so single lookups keep returning first while the list form returns both in order
  // of attachment.
  auto& second = object.addComponent<Base>();
  EXPECT_EQ(object.getComponent<Base>(), &first) << "still the first in order";
  EXPECT_EQ(object.getComponents<Base>(), (Bases{&first, &second}));
  // Takes effect before the frame ends: second moves up as the answer for Base, and Derived has no
  // match left.
  first.destroy();
  EXPECT_EQ(object.getComponent<Base>(), &second);
  EXPECT_EQ(object.getComponents<Base>(), Bases{&second});
  EXPECT_EQ(object.getComponent<Derived>(), nullptr);
  auto& other = object.addComponent<Other>();
  // Asking for a const type must find the same component as asking for the plain one.
  EXPECT_EQ(object.getComponent<const Other>(), &other);
  // The frame flushes first for good; answers given afterwards must not refer to it.
  app->stepFrame();
  EXPECT_EQ(object.getComponent<Base>(), &second);
  // Destroying the object hides its components too. The reference can still be used for the
  // queries, as no frame is stepped after it.
  object.destroy();
  EXPECT_EQ(object.getComponent<Base>(), nullptr);
  EXPECT_EQ(object.getComponent<Other>(), nullptr);
}

// The walk's list of components is kept between frames; every change
// between two frames must show in the next frame's walk.
TEST_F(ObjectTree, TheWalkFollowsEveryChangeMadeBetweenFrames) {
  // change is applied between two frames; updates is what the update walk must then produce, in
  // order.
  struct Case {
    const char* name;
    std::function<void(GameObject& a, GameObject& b, Probe& pa, Probe& pb)> change;
    Events updates;
  };
  const Case cases[] = {
      {"nothing", [](GameObject&, GameObject&, Probe&, Probe&) {}, {"a.update", "b.update"}},
      {"a component disabled", [](GameObject&, GameObject&, Probe& pa, Probe&) { pa.setEnabled(false); }, {"b.update"}},
      {"an object deactivated", [](GameObject&, GameObject& b, Probe&, Probe&) { b.setActive(false); }, {"a.update"}},
      {"moved under an inactive object",
       [](GameObject& a, GameObject& b, Probe&, Probe&) {
         // B keeps its own active flag and is silenced by its new parent, and A is off itself, so
         // no update is left.
         a.setActive(false);
         b.setParent(&a);
       },
       {}},
      {"moved first in the tree order",
       [](GameObject& a, GameObject& b, Probe&, Probe&) { a.setParent(&b); },
       {"b.update", "a.update"}},
      {"a component added to a walked object",
       [this](GameObject& a, GameObject&, Probe&, Probe&) { addProbe(a, "a2"); },
       {"a.update", "a2.update", "b.update"}},
      {"a component destroyed", [](GameObject&, GameObject&, Probe&, Probe& pb) { pb.destroy(); }, {"a.update"}},
      {"an object destroyed", [](GameObject& a, GameObject&, Probe&, Probe&) { a.destroy(); }, {"b.update"}},
  };
  // The cases share one app, so each must remove its objects at the end or they would appear in
  // the next case's walk.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& a = app->createObject("A");
    auto& b = app->createObject("B");
    Probe& pa = addProbe(a, "a");
    Probe& pb = addProbe(b, "b");
    // A change may destroy A, and a frame later the reference a would dangle; the handles can
    // still be asked.
    const engine::Handle<GameObject> aHandle(&a), bHandle(&b);
    // The first frame starts the probes and the second walks them unchanged, so a kept list exists
    // before the change is made.
    app->stepFrame();
    app->stepFrame();
    c.change(a, b, pa, pb);
    app->stepFrame();  // starts whatever was added, flushes what died
    events.clear();
    app->stepFrame();
    EXPECT_EQ(only(events, "update"), c.updates);
    // A case may have destroyed and flushed an object: reach the survivors by handle.
    for (engine::Handle<GameObject> survivor : {aHandle, bHandle}) {
      // Destroying a parent also empties the handle of its child. With B moved under A, destroying
      // A leaves bHandle empty and B is skipped.
      if (survivor) survivor->destroy();
    }
    // Flushes the survivors so that their destroy hooks are cleared here and do not reach the next
    // case.
    app->stepFrame();
    events.clear();
  }
}

// Each walk skips the components that do not override its hook, and only
// those: one hook left alone never drops a component from another walk.
TEST_F(ObjectTree, EachWalkStillReachesEveryComponentOverridingItsHook) {
  // Overrides a single hook, as Updated below does with another, so each walk has one component to
  // visit and one to skip.
  struct Stepped : engine::Component {
    Events* ev = nullptr;
    void fixedUpdate() override { ev->push_back("stepped.fixedUpdate"); }
  };
  struct Updated : engine::Component {
    Events* ev = nullptr;
    void update() override { ev->push_back("updated.update"); }
  };
  auto& root = app->createObject("Root");
  root.addComponent<Stepped>().ev = &events;
  auto& updated = root.createChild("Child").addComponent<Updated>();
  updated.ev = &events;
  // Compared with the full event list: each component must run exactly once per frame, the fixed
  // step before the update.
  const Events eachFrame{"stepped.fixedUpdate", "updated.update"};
  for (int frame = 0; frame < 3; ++frame) {
    events.clear();
    app->stepFrame();
    EXPECT_EQ(events, eachFrame) << "frame " << frame;
  }
  // Collected again after a change: the same hooks still run.
  updated.setEnabled(false);
  // Ends as it began, but the off and on switch makes the kept lists be collected anew.
  updated.setEnabled(true);
  // The probe awakes and enables here, before the clear below. It sits in a later sibling of
  // Child, so its hooks come last in each walk.
  addProbe(root.createChild("Late"), "late");
  events.clear();
  app->stepFrame();
  EXPECT_EQ(only(events, "fixedUpdate"), (Events{"stepped.fixedUpdate", "late.fixedUpdate"}));
  EXPECT_EQ(only(events, "update"), (Events{"updated.update", "late.update"}));
}

TEST_F(ObjectTree, ObjectDestroyedInItsOwnAwakeNeverEnablesOrStarts) {
  struct SelfDestroying : engine::Component {
    Events* ev = nullptr;
    void awake() override {
      ev->push_back("awake");
      gameObject().destroy();
    }
    void onEnable() override { ev->push_back("onEnable"); }
    void start() override { ev->push_back("start"); }
    void onDestroy() override { ev->push_back("onDestroy"); }
  };
  // Created inactive on purpose: on an active object awake would run inside addComponent, before
  // ev is set, and write through a null pointer.
  auto& object = app->createObject("Doomed", false);
  object.addComponent<SelfDestroying>().ev = &events;
  // awake runs inside this call and destroys the object halfway through its activation, so the
  // onEnable that would follow must be dropped.
  object.setActive(true);
  EXPECT_EQ(app->find("Doomed"), nullptr);
  app->stepFrame();
  // awake did run, so onDestroy is still owed and arrives at the end of the frame.
  EXPECT_EQ(events, (Events{"awake", "onDestroy"}));
}

}  // namespace
}  // namespace engine_test
