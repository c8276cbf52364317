#pragma once
// App: the running game. One exists at a time (App::current()). It owns the
// services (log set-up, preferences, device facts, resources, HTTP client,
// the main-thread queue, the background jobs, the task scheduler, the clocks,
// the store registry), the render/audio/input backends and the scene, and
// runs the frame loop:
//
//   1. real frame time x time scale goes into the fixed-step accumulator;
//      fixed steps run while it holds a whole step (none at time scale 0; in
//      a window at most 8 per frame);
//   2. update() of every active component;
//   3. the task pass (tasks whose wait is over resume);
//   4. work posted from other threads runs;
//   5. the HTTP client is polled (headless it may wait, up to one frame time,
//      for progress while an exchange is in flight);
//   6. the frame is drawn;
//   7. end of frame: deferred destructions (children before parents), then a
//      requested scene load.
//
// Components created during a walk join the next walk (after their start()).
// An exception escaping a hook or a task is logged as an error and the loop
// goes on. Headless, each frame advances real time by a fixed frame time and
// never sleeps; tests drive it with stepFrame / runFrames / runUntil.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app_options.h"
#include "engine/app_settings.h"
#include "engine/background_jobs.h"
#include "engine/clocks.h"
#include "engine/main_thread_queue.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/singletons.h"
#include "engine/task.h"

namespace engine {

class Audio;
class Device;
class GameObject;
class HttpClient;
class Input;
class Lifecycle;
class Prefs;
class Renderer;
class Resources;

class App {
 public:
  using SceneBuilder = std::function<void(App&)>;

  // Throws std::logic_error when another App exists.
  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The running App; asserts that there is one.
  static App& current();
  static App* currentOrNull();

  const AppOptions& options() const { return options_; }
  AppSettings& settings() { return options_.settings; }
  const AppSettings& settings() const { return options_.settings; }
  bool headless() const { return options_.headless; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& assetsDir() const { return assetsDir_; }

  // --- services ---
  Prefs& prefs();
  Device& device();
  Resources& resources();
  HttpClient& http();
  MainThreadQueue& queue() { return queue_; }
  // Work off the main thread (file writes); teardown waits for it after the
  // scene is gone, before the log file closes.
  BackgroundJobs& backgroundJobs() { return jobs_; }
  Scheduler& scheduler() { return *scheduler_; }
  Clocks& clocks() { return clocks_; }
  const Clocks& clocks() const { return clocks_; }
  Singletons& singletons() { return singletons_; }
  Scene& scene() { return *scene_; }

  // --- backends (null ones until a front-end installs real ones) ---
  // Changes whenever anything a UI placement depends on may have changed
  // (a RectTransform, a clip, the tree, activity, enabled states), so
  // placements are computed once per change instead of once per draw.
  std::uint64_t layoutVersion() const;
  void layoutChanged() { ++layoutChanges_; }

  Renderer& renderer();
  Audio& audio();
  Input& input();
  void setRenderer(std::unique_ptr<Renderer> renderer);
  void setAudio(std::unique_ptr<Audio> audio);
  void setInput(std::unique_ptr<Input> input);

  // --- objects and scenes ---
  GameObject& createObject(std::string name, bool active = true);
  // Object by path from the roots, "Root/Child".
  GameObject* find(std::string_view path) const;
  GameObject* findByName(std::string_view name) const;
  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  // Loads the scene at the end of the current frame; a second request in the
  // same frame replaces the first (with a warning).
  void loadScene(std::string name);
  // A task owned by the App itself (ends only when it finishes or at
  // teardown).
  TaskId startTask(Task task);

  // --- time ---
  double timeScale() const { return timeScale_; }
  void setTimeScale(double scale);
  double fixedStepSeconds() const { return options_.fixedStepSeconds; }
  void setFixedStepSeconds(double seconds);
  // A duration in seconds as whole fixed steps: round(seconds / step length).
  // Convert once, at set-up.
  std::int64_t stepsFor(double seconds) const;
  double headlessFrameSeconds() const { return options_.headlessFrameSeconds; }
  void setHeadlessFrameSeconds(double seconds);
  // Game seconds of the frame in progress (the step length in fixedUpdate).
  double deltaTime() const;
  double unscaledDeltaTime() const { return frameRealSeconds_; }
  std::uint64_t frameCount() const { return frameCount_; }
  std::uint64_t fixedStepCount() const { return fixedStepCount_; }

  // --- running ---
  // One frame with the headless frame time (or the given real frame time).
  void stepFrame();
  void stepFrame(double realSeconds);
  void runFrames(std::uint64_t frames);
  // Steps frames until `done` holds (checked before each frame and after the
  // last); false when it still does not hold after `maxFrames` frames.
  bool runUntil(const std::function<bool()>& done, std::uint64_t maxFrames);
  // Runs until quit() (or `maxFrames` frames, when not 0). In a window the
  // frame time is the wall time between frames. Returns the exit code.
  int run(std::uint64_t maxFrames = 0);
  // One frame of run()'s loop, for a host that owns the loop (the browser
  // calls it once per animation frame): in a window the frame time is the
  // wall time since the previous loop frame.
  void loopFrame();
  int exitCode() const { return exitCode_; }
  void quit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }

  // Runs `hook` at the start of every frame, right after the devices are
  // polled (a key script presses its keys here). Returns an id for
  // removeFrameStartHook.
  std::size_t addFrameStartHook(std::function<void()> hook);
  void removeFrameStartHook(std::size_t id);

  // Called first thing at teardown, in registration order (the ad network
  // stops its thread here).
  void addTeardownHook(std::function<void()> hook);

  // Runs a hook, logging an escaping exception as an error ("<what> threw:
  // <message>") instead of letting it out. Returns false when it threw.
  static bool guarded(std::string_view what, const std::function<void()>& hook);

 private:
  friend class Lifecycle;
  friend class GameObject;
  friend class Component;

  void frame(double realSeconds, bool windowed);
  void endOfFrame();
  void performSceneLoad(const std::string& name);
  void teardown();

  AppOptions options_;
  std::filesystem::path dataDir_;
  std::filesystem::path assetsDir_;
  Clocks clocks_;
  MainThreadQueue queue_;
  BackgroundJobs jobs_;
  Singletons singletons_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Lifecycle> lifecycle_;
  std::uint64_t layoutChanges_ = 0;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Input> input_;

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::string pendingScene_;
  bool sceneRequested_ = false;
  std::vector<std::function<void()>> teardownHooks_;
  std::map<std::size_t, std::function<void()>> frameStartHooks_;
  std::size_t nextFrameHookId_ = 1;

  double timeScale_ = 1.0;
  double frameRealSeconds_ = 0.0;
  bool inFixedStep_ = false;
  std::int64_t accumulatorMicros_ = 0;
  std::uint64_t frameCount_ = 0;
  std::uint64_t fixedStepCount_ = 0;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  std::uint64_t loopFrames_ = 0;
  std::chrono::steady_clock::time_point lastLoopFrame_ = std::chrono::steady_clock::now();
};

}  // namespace engine
