// The frame loop: phase order, fixed steps from the scaled accumulator,
// exceptions in hooks, the stepping API, one App at a time and teardown.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/prefs.h"
#include "engine/renderer.h"
#include "engine/task.h"
#include "engine/time.h"
#include "test_app_fixture.h"

namespace engine_test {
namespace {

using engine::LogLevel;

// Records the drawing pass too.
class DrawProbe : public Probe {
 public:
  using Probe::Probe;
  // Must be set before the first frame that draws, since draw() writes through it without a check.
  Events* drawn = nullptr;

 protected:
  void draw(engine::Renderer&) override { drawn->push_back(label() + ".draw"); }
};

engine::Task resumeOnce(Events* events) {
  co_await engine::nextFrame();
  events->push_back("task");
}

TEST_F(EngineTest, OneFrameRunsItsPhasesInOrder) {
  app->registerScene("Next", [this](engine::App&) { events.push_back("scene load"); });
  auto& root = app->createObject("Root");
  auto& probe = root.addComponent<DrawProbe>(&events, "p");
  probe.drawn = &events;
  auto& doomed = addProbe(app->createObject("Doomed"), "doomed");
  app->stepFrame();  // start everything
  // Started between frames, so its nextFrame() wait ends inside the measured frame, after the
  // updates and before the posted work.
  probe.startTask(resumeOnce(&events));
  events.clear();
  // One update asks for posted work, a scene load and a destruction; none of them may take effect
  // before its own phase comes.
  probe.onUpdate = [&](Probe& self) {
    self.app().queue().post([&] { events.push_back("posted"); });
    self.app().loadScene("Next");
    doomed.gameObject().destroy();
    self.onUpdate = nullptr;
  };
  app->stepFrame();
  // "doomed" has a fixedUpdate but no update, because p's update runs first and destroys its
  // object. Its onDisable and onDestroy still wait until after the draw, and the old scene is torn
  // down before the loader of the next one runs.
  EXPECT_EQ(events, (Events{"p.fixedUpdate", "doomed.fixedUpdate", "p.update", "task", "posted", "p.draw",
                            "doomed.onDisable", "doomed.onDestroy", "p.onDisable", "p.onDestroy", "scene load"}));
}

struct StepCase {
  const char* name;
  bool headless;
  double timeScale;
  std::vector<double> frameSeconds;
  std::vector<int> expectedSteps;  // fixed steps in each frame
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class FixedSteps : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, RunWhileTheAccumulatorHoldsAWholeStep) {
  const StepCase& c = GetParam();
  engine::AppOptions options = testOptions(dir.path());
  options.headless = c.headless;
  options.fixedStepSeconds = 0.01;
  // Replaces the fixture's App, so the time scale has to be set afterwards, on the new one.
  makeApp(options);
  app->setTimeScale(c.timeScale);
  std::vector<int> steps;
  for (double seconds : c.frameSeconds) {
    std::uint64_t before = app->fixedStepCount();
    app->stepFrame(seconds);
    steps.push_back(static_cast<int>(app->fixedStepCount() - before));
  }
  EXPECT_EQ(steps, c.expectedSteps);
}

// ShortFramesAccumulate: three frames of 0.004 make 0.012, which pays for one step and leaves
// 0.002; two more bring it to 0.010 and the next step. With a window, 0.2 s would be 20 steps, but
// 8 run and the other 12 are dropped, so the following 0.01 gives just one. In
// WindowKeepsTheFraction the 0.005 beyond the whole steps is kept and completes a step with the
// next 0.005.
const StepCase kStepCases[] = {
    {"OneStepPerFrame", true, 1.0, {0.01, 0.01, 0.01}, {1, 1, 1}},
    {"LongFrameRunsSeveral", true, 1.0, {0.03}, {3}},
    {"ShortFramesAccumulate", true, 1.0, {0.004, 0.004, 0.004, 0.004, 0.004}, {0, 0, 1, 0, 1}},
    {"HalfSpeed", true, 0.5, {0.01, 0.01, 0.01, 0.01}, {0, 1, 0, 1}},
    {"DoubleSpeed", true, 2.0, {0.01}, {2}},
    {"ScaleZeroRunsNone", true, 0.0, {0.01, 0.5, 1.0}, {0, 0, 0}},
    {"HeadlessIsNotCapped", true, 1.0, {0.2}, {20}},
    {"WindowCapsAtEightAndDropsTheBacklog", false, 1.0, {0.2, 0.01}, {8, 1}},
    {"WindowKeepsTheFraction", false, 1.0, {0.205, 0.005}, {8, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FixedSteps, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, DeltaTimeIsTheStepLengthInsideFixedUpdate) {
  app->setHeadlessFrameSeconds(0.05);
  app->setFixedStepSeconds(0.02);
  app->setTimeScale(0.5);
  auto& probe = addProbe(app->createObject("Root"), "p");
  std::vector<double> fixed, frame;
  probe.onFixedUpdate = [&](Probe&) { fixed.push_back(engine::Time::deltaTime()); };
  // Each update adds a pair, the scaled delta and then the unscaled one.
  probe.onUpdate = [&](Probe&) {
    frame.push_back(engine::Time::deltaTime());
    frame.push_back(engine::Time::unscaledDeltaTime());
  };
  // Each frame adds 0.025 game seconds: the first runs one step and keeps 0.005, the second has
  // 0.03, runs one and keeps 0.01. The time scale changes how often steps run, not the 0.02 that a
  // step reports.
  app->runFrames(2);  // 0.05 game seconds in all: two steps of 0.02
  EXPECT_EQ(fixed, (std::vector<double>{0.02, 0.02}));
  EXPECT_EQ(frame, (std::vector<double>{0.025, 0.05, 0.025, 0.05}));
}

TEST_F(EngineTest, FrameAndStepLengthsAreSettings) {
  engine::AppOptions options = testOptions(dir.path());
  options.settings.set("headless_frame_seconds", "0.1");
  options.settings.set("fixed_step_seconds", "0.02");
  makeApp(options);
  app->stepFrame();
  EXPECT_EQ(app->fixedStepCount(), 5u);
  EXPECT_EQ(app->clocks().realMicros(), 100'000);
  // The divisions are 2.0 / 0.02 = 100, 0.03 / 0.02 = 1.5, which goes up to 2, and 0.009 / 0.02 =
  // 0.45, which goes down to 0.
  EXPECT_EQ(app->stepsFor(2.0), 100);
  EXPECT_EQ(app->stepsFor(0.03), 2) << "rounded to the nearest step";
  EXPECT_EQ(app->stepsFor(0.009), 0);
}

struct ThrowCase {
  const char* hook;
  // A plain function pointer, so the cases can only use lambdas without captures.
  void (*arm)(Probe&);
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.hook; }

class HookExceptions : public EngineTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(HookExceptions, AreLoggedAsErrorsAndTheLoopGoesOn) {
  // Created inactive so that awake and onEnable have not run yet when arm() sets the throwing
  // hook.
  auto& root = app->createObject("Root", false);
  // It gets no event list, so the three updates counted at the end are the bystander's: one frame,
  // then two more.
  auto& thrower = root.createChild("Thrower").addComponent<Probe>(nullptr, "thrower");
  GetParam().arm(thrower);
  auto& bystander = addProbe(app->createObject("Bystander"), "bystander");
  (void)bystander;
  root.setActive(true);
  app->stepFrame();
  // Switching off and on again and then destroying drives onDisable, onEnable and onDestroy, so
  // one script reaches the hook of every case.
  root.setActive(false);
  root.setActive(true);
  root.destroy();
  app->runFrames(2);
  std::string expected = std::string("Probe.") + GetParam().hook + "() on \"Root/Thrower\" threw: boom";
  EXPECT_TRUE(log.contains(LogLevel::Error, expected)) << expected;
  EXPECT_EQ(only(events, "update").size(), 3u) << "the other components kept running";
}

// At namespace scope the lambdas in the table can name it without capturing it, which keeps them
// convertible to function pointers.
auto boom = [](Probe&) { throw std::runtime_error("boom"); };

const ThrowCase kThrowCases[] = {
    {"awake", [](Probe& p) { p.onAwake = boom; }},         {"onEnable", [](Probe& p) { p.onEnabled = boom; }},
    {"start", [](Probe& p) { p.onStart = boom; }},         {"fixedUpdate", [](Probe& p) { p.onFixedUpdate = boom; }},
    {"update", [](Probe& p) { p.onUpdate = boom; }},       {"onDisable", [](Probe& p) { p.onDisabled = boom; }},
    {"onDestroy", [](Probe& p) { p.onDestroyed = boom; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, HookExceptions, ::testing::ValuesIn(kThrowCases),
                         [](const auto& info) { return std::string(info.param.hook); });

TEST_F(EngineTest, PostedWorkExceptionIsLoggedAndTheRestRuns) {
  int ran = 0;
  // The throwing item is posted first; otherwise the second one would prove nothing about the rest
  // of the queue.
  app->queue().post([] { throw std::runtime_error("bad work"); });
  app->queue().post([&] { ++ran; });
  app->stepFrame();
  EXPECT_TRUE(log.contains(LogLevel::Error, "Posted work threw: bad work"));
  EXPECT_EQ(ran, 1);
}

TEST_F(EngineTest, RunUntilStopsWhenTheConditionHoldsOrAfterMaxFrames) {
  EXPECT_TRUE(app->runUntil([&] { return app->frameCount() == 7; }, 100));
  EXPECT_EQ(app->frameCount(), 7u);
  EXPECT_TRUE(app->runUntil([] { return true; }, 0)) << "checked before any frame";
  // The condition never holds, so all five frames run: 7 + 5 = 12.
  EXPECT_FALSE(app->runUntil([] { return false; }, 5));
  EXPECT_EQ(app->frameCount(), 12u);
}

TEST_F(EngineTest, RunStopsOnQuitOrAfterTheFrameLimit) {
  auto& probe = addProbe(app->createObject("Root"), "p");
  probe.onUpdate = [](Probe& self) {
    // Inside a frame the count already includes that frame, so quitting at 4 ends the run with
    // four frames counted.
    if (engine::Time::frameCount() == 4) self.app().quit(3);
  };
  EXPECT_EQ(app->run(), 3);
  EXPECT_EQ(app->frameCount(), 4u);

  makeApp(testOptions(dir.path()));
  EXPECT_EQ(app->run(10), 0);
  EXPECT_EQ(app->frameCount(), 10u);
}

TEST_F(EngineTest, OnlyOneAppAtATime) {
  EXPECT_THROW(engine::App second(testOptions(dir.path())), std::logic_error);
  EXPECT_EQ(&engine::App::current(), app.get());
  app.reset();
  EXPECT_EQ(engine::App::currentOrNull(), nullptr);
  engine::App again(testOptions(dir.path()));
  EXPECT_EQ(&engine::App::current(), &again);
}

// A store that notes its birth and death in a shared list.
template <int N>
struct Store {
  // One pointer for each N. It must be set before the first Store<N> is made and its list must
  // live until the last is gone, as both constructor and destructor write through it.
  static inline Events* events = nullptr;
  Store() { events->push_back("store" + std::to_string(N) + " made"); }
  ~Store() { events->push_back("store" + std::to_string(N) + " gone"); }
};

TEST_F(EngineTest, StoresAreMadeOnFirstUseAndBelongToTheApp) {
  Store<1>::events = Store<2>::events = &events;
  auto& registry = app->singletons();
  Store<1>& first = registry.get<Store<1>>();
  EXPECT_EQ(&registry.get<Store<1>>(), &first);
  EXPECT_EQ(registry.find<Store<2>>(), nullptr);
  registry.get<Store<2>>();
  EXPECT_EQ(events, (Events{"store1 made", "store2 made"}));
  // Replacing the App destroys its stores, the last made going first.
  makeApp(testOptions(dir.path()));
  EXPECT_EQ(events, (Events{"store1 made", "store2 made", "store2 gone", "store1 gone"}));
  EXPECT_EQ(app->singletons().find<Store<1>>(), nullptr) << "a new App starts fresh";
}

// Lookups are remembered per type: a registry never answers with another
// registry's store, nor with one it has destroyed.
TEST_F(EngineTest, StoreLookupsAnswerForTheirOwnRegistryAndItsLiveStores) {
  Store<1>::events = Store<2>::events = &events;
  engine::Singletons a;
  engine::Singletons b;
  Store<1>& inA = a.get<Store<1>>();
  EXPECT_EQ(b.find<Store<1>>(), nullptr);
  Store<1>& inB = b.get<Store<1>>();
  // Asking both registries in turn, twice, would show a remembered answer of one leaking into the
  // other.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(a.find<Store<1>>(), &inA);
    EXPECT_EQ(b.find<Store<1>>(), &inB);
  }
  a.destroyStores();
  EXPECT_EQ(a.find<Store<1>>(), nullptr);
  EXPECT_EQ(b.find<Store<1>>(), &inB);
  // inA dangles after destroyStores(), so the lookup is compared with the newly made store
  // instead.
  Store<1>& again = a.get<Store<1>>();
  EXPECT_EQ(a.find<Store<1>>(), &again);
  EXPECT_EQ(a.find<Store<2>>(), nullptr);
}

engine::Task waitLong(Events* events) {
  // Lives in the coroutine's frame, so its destructor runs when the suspended task is destroyed,
  // without the wait having to end.
  struct OnFree {
    Events* events;
    ~OnFree() { events->push_back("app task freed"); }
  } onFree{events};
  co_await engine::waitSeconds(100);
}

TEST_F(EngineTest, TeardownRunsInOrder) {
  Store<1>::events = Store<2>::events = &events;
  app->singletons().get<Store<1>>();
  app->singletons().get<Store<2>>();
  app->addTeardownHook([this] {
    // (app is already null here: unique_ptr::reset clears it first)
    events.push_back("hook, " + std::to_string(engine::App::current().queue().pending()) + " posted");
  });
  app->queue().post([this] { events.push_back("posted work ran"); });
  auto& probe = addProbe(app->createObject("Root"), "p");
  probe.onDestroyed = [this](Probe& self) {
    events.push_back(std::to_string(self.app().queue().pending()) + " posted at scene end");
  };
  app->startTask(waitLong(&events));
  app->createObject("Keeper").setSurviveSceneLoad(true);
  app->stepFrame();
  // The item posted earlier ran in the frame above; this one is still waiting when the App goes.
  app->queue().post([this] { events.push_back("posted work ran"); });
  events.clear();
  app.reset();
  // The hook comes first and still sees the waiting item. By the time the scene's objects are
  // destroyed the queue is empty, yet "posted work ran" is not in the list: teardown drops the
  // item instead of running it. Tasks are freed next, and the stores go last, in reverse order of
  // making.
  EXPECT_EQ(events, (Events{"hook, 1 posted", "p.onDisable", "p.onDestroy", "0 posted at scene end", "app task freed",
                            "store2 gone", "store1 gone"}));
}

// The App's preferences are written once at the end of a frame that changed
// them, and once more by the teardown for changes made outside a frame.
TEST_F(EngineTest, PreferencesChangedInAFrameAreWrittenOnceAtItsEnd) {
  auto& probe = addProbe(app->createObject("Settings"), "settings");
  probe.onUpdate = [](Probe& self) {
    for (int i = 0; i < 20; ++i) self.app().prefs().setInt("key" + std::to_string(i), i);
    self.onUpdate = nullptr;
  };
  app->stepFrame();
  EXPECT_EQ(app->prefs().fileWrites(), 1u);
  // A second Prefs on the same folder reads the file, so this checks what was written and not what
  // the App holds in memory.
  EXPECT_EQ(engine::Prefs(dir.path()).getInt("key19"), 19);
  app->runFrames(10);  // frames that change nothing write nothing
  EXPECT_EQ(app->prefs().fileWrites(), 1u);
  app->prefs().setString("outside", "a frame");
  EXPECT_TRUE(app->prefs().unsaved());
  app.reset();
  EXPECT_EQ(engine::Prefs(dir.path()).getString("outside"), "a frame");
}

}  // namespace
}  // namespace engine_test
