/*
 * Owns the services, scene and clocks of the one running App and drives them a frame at a time.
 * run, runFrames and runUntil all lead to frame, which polls input, advances the clocks, runs the
 * game's steps, updates and tasks, then draws. A requested scene load waits for endOfFrame, so the
 * scene is not swapped while a walk is under way. Hooks, HTTP polling, audio and the renderer's
 * begin and end go through guarded, so an exception there is logged and the frame goes on.
 */
#include "engine/app.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/audio.h"
#include "engine/color.h"
#include "engine/date_time.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/http_client.h"
#include "engine/input.h"
#include "engine/lifecycle.h"
#include "engine/log.h"
#include "engine/null_audio.h"
#include "engine/null_renderer.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/storage_sync.h"

namespace engine {

namespace {
App* g_current = nullptr;

std::int64_t toMicros(double seconds) {
  // Written as a negation so that NaN gives 0 as well, as do zero and negative lengths.
  if (!(seconds > 0)) return 0;
  return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

// Each fallback is the value a fresh HttpSettings holds, so a key that is not set changes nothing.
HttpSettings httpSettingsFrom(const AppSettings& s) {
  HttpSettings h;
  h.connectTimeout = std::chrono::milliseconds(s.getInt("http_connect_timeout_ms", h.connectTimeout.count()));
  h.lowSpeedBytesPerSecond = static_cast<long>(s.getInt("http_low_speed_bytes", h.lowSpeedBytesPerSecond));
  h.lowSpeedTime = std::chrono::seconds(s.getInt("http_low_speed_seconds", h.lowSpeedTime.count()));
  h.maxReplyBytes = static_cast<std::size_t>(s.getInt("http_max_reply_bytes", static_cast<long long>(h.maxReplyBytes)));
  return h;
}
}  // namespace

App::App(AppOptions options) : options_(std::move(options)), clocks_(!options_.headless) {
  // Thrown before g_current is touched and outside the try block, so the App that already exists
  // stays current.
  if (g_current) throw std::logic_error("App: only one App may exist at a time");
  g_current = this;
  try {
    // The log file is set first so that the seed, needed to repeat a run, is written to it.
    if (!options_.logFile.empty()) Log::setFile(options_.logFile);
    std::uint64_t seed = Random::initGlobalSeed(options_.seed);
    Log::info("Random seed: " + std::to_string(seed));
    dataDir_ = Device::resolveDataDir(
        options_.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options_.dataDir));
    device_ = std::make_unique<Device>(dataDir_);
    assetsDir_ = Resources::resolveAssetsDir(
        options_.assetsDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options_.assetsDir));
    resources_ = std::make_unique<Resources>(assetsDir_);
    prefs_ = std::make_unique<Prefs>(dataDir_, Prefs::Writes::Batched);
    http_ = std::make_unique<HttpClient>(httpSettingsFrom(options_.settings));
    renderer_ = std::make_unique<NullRenderer>();
    audio_ = std::make_unique<NullAudio>();
    input_ = std::make_unique<Input>();
    scheduler_ = std::make_unique<Scheduler>(clocks_);
    lifecycle_ = std::make_unique<Lifecycle>(*this);
    scene_ = std::make_unique<Scene>(*this);
    // Both lengths may also come from the command line (--set KEY=VALUE).
    options_.fixedStepSeconds = options_.settings.getDouble("fixed_step_seconds", options_.fixedStepSeconds);
    options_.headlessFrameSeconds =
        options_.settings.getDouble("headless_frame_seconds", options_.headlessFrameSeconds);
    // A zero, negative or NaN length from the settings falls back to 1/60 s; the frame loop
    // divides its time by this step.
    if (!(options_.fixedStepSeconds > 0)) options_.fixedStepSeconds = 1.0 / 60.0;
    if (!(options_.headlessFrameSeconds > 0)) options_.headlessFrameSeconds = 1.0 / 60.0;
    if (options_.maxStepsPerWindowFrame < 1) options_.maxStepsPerWindowFrame = 1;
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the pointer must be
    // cleared here or no later App could start.
    g_current = nullptr;
    throw;
  }
}

App::~App() { teardown(); }

void App::teardown() {
  // The hooks run first, while the scene and all services still exist; one that throws does not
  // keep the rest from running.
  for (auto& hook : teardownHooks_) guarded("Teardown hook", hook);
  teardownHooks_.clear();
  queue_.clear();
  if (http_) http_->cancelAll();
  sceneRequested_ = false;
  if (scene_) {
    // Every object goes, survivors too, through the usual hooks.
    while (scene_->rootCount() > 0 || lifecycle_->hasDeferred()) {
      // Repeated until no root and no deferred work is left, so objects that appear during a flush
      // are destroyed too.
      for (GameObject* root : scene_->roots()) root->destroy();
      lifecycle_->flushDestructions();
    }
  }
  if (scheduler_) scheduler_->clear();
  // What the scene handed off (a replay being written) is finished, and
  // logged, before the services go.
  jobs_.waitIdle();
  singletons_.clearInstances();
  singletons_.destroyStores();
  // The preferences go while the log file is still open.
  prefs_.reset();
  if (!options_.logFile.empty()) Log::closeFile();
  g_current = nullptr;
}

App& App::current() {
  assert(g_current && "no App is running");
  if (!g_current) throw std::logic_error("App::current(): no App is running");
  return *g_current;
}

App* App::currentOrNull() { return g_current; }

Prefs& App::prefs() { return *prefs_; }
Device& App::device() { return *device_; }
Resources& App::resources() { return *resources_; }
HttpClient& App::http() { return *http_; }
Renderer& App::renderer() { return *renderer_; }

std::uint64_t App::layoutVersion() const { return layoutChanges_ + lifecycle_->treeVersion(); }
Audio& App::audio() { return *audio_; }
Input& App::input() { return *input_; }

void App::setRenderer(std::unique_ptr<Renderer> renderer) {
  // Null selects the renderer that draws nothing, so renderer_ is never empty and renderer() can
  // dereference it unchecked.
  renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}
void App::setAudio(std::unique_ptr<Audio> audio) { audio_ = audio ? std::move(audio) : std::make_unique<NullAudio>(); }
void App::setInput(std::unique_ptr<Input> input) { input_ = input ? std::move(input) : std::make_unique<Input>(); }

GameObject& App::createObject(std::string name, bool active) {
  lifecycle_->treeChanged();
  return scene_->createRoot(std::move(name), active);
}

GameObject* App::find(std::string_view path) const { return scene_->findPath(path); }

GameObject* App::findByName(std::string_view name) const { return scene_->findByName(name); }

void App::registerScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool App::hasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

// Only records the request; endOfFrame carries it out. Of several requests in one frame the last
// one wins.
void App::loadScene(std::string name) {
  if (sceneRequested_) {
    Log::warning("Scene load \"" + pendingScene_ + "\" replaced by \"" + name + "\"");
  }
  pendingScene_ = std::move(name);
  sceneRequested_ = true;
}

TaskId App::startTask(Task task) { return scheduler_->start(std::move(task), nullptr); }

// Zero, negative and NaN all freeze game time: no new fixed steps accumulate and deltaTime is 0 in
// updates, yet frames still run.
void App::setTimeScale(double scale) { timeScale_ = scale > 0 ? scale : 0.0; }

void App::setFixedStepSeconds(double seconds) {
  if (seconds > 0) options_.fixedStepSeconds = seconds;
}

void App::setHeadlessFrameSeconds(double seconds) {
  if (seconds > 0) options_.headlessFrameSeconds = seconds;
}

std::int64_t App::stepsFor(double seconds) const {
  // Rounds to the nearest step: with steps of 1/60 s, 0.5 s is 30 steps.
  return static_cast<std::int64_t>(std::llround(seconds / options_.fixedStepSeconds));
}

// Inside a fixed step this is the step's own length. Elsewhere it is the scaled frame: 0.02 s at a
// time scale of 0.5 gives 0.01.
double App::deltaTime() const { return inFixedStep_ ? options_.fixedStepSeconds : frameRealSeconds_ * timeScale_; }

void App::stepFrame() { frame(options_.headlessFrameSeconds, !options_.headless); }

void App::stepFrame(double realSeconds) { frame(realSeconds, !options_.headless); }

void App::runFrames(std::uint64_t frames) {
  for (std::uint64_t i = 0; i < frames; ++i) stepFrame();
}

bool App::runUntil(const std::function<bool()>& done, std::uint64_t maxFrames) {
  for (std::uint64_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    stepFrame();
  }
  // Asked once more, since the last frame may have met the condition; with maxFrames 0 this is the
  // only check.
  return done();
}

int App::run(std::uint64_t maxFrames) {
  // Counts from this call, so the limit applies afresh when run is called again; 0 means no limit.
  const std::uint64_t first = loopFrames_;
  while (!quitRequested_ && (maxFrames == 0 || loopFrames_ - first < maxFrames)) loopFrame();
  return exitCode_;
}

void App::loopFrame() {
  using Clock = std::chrono::steady_clock;
  if (options_.headless) {
    stepFrame();
  } else {
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - lastLoopFrame_).count();
    lastLoopFrame_ = now;
    // The first loop frame has no earlier one to measure from, so it takes the configured length.
    frame(loopFrames_ == 0 ? options_.headlessFrameSeconds : seconds, true);
  }
  ++loopFrames_;
}

void App::quit(int exitCode) {
  // The current frame still runs to its end; run looks at the flag before starting the next.
  quitRequested_ = true;
  exitCode_ = exitCode;
}

void App::addTeardownHook(std::function<void()> hook) {
  if (hook) teardownHooks_.push_back(std::move(hook));
}

bool App::guarded(std::string_view what, const std::function<void()>& hook) {
  try {
    hook();
    return true;
  } catch (const std::exception& e) {
    Log::error(std::string(what) + " threw: " + e.what());
  } catch (...) {
    Log::error(std::string(what) + " threw an unknown exception");
  }
  return false;
}

std::size_t App::addFrameStartHook(std::function<void()> hook) {
  const std::size_t id = nextFrameHookId_++;
  frameStartHooks_[id] = std::move(hook);
  return id;
}

void App::removeFrameStartHook(std::size_t id) { frameStartHooks_.erase(id); }

void App::frame(double realSeconds, bool windowed) {
  ++frameCount_;
  scheduler_->setFrame(frameCount_);
  input_->pollEvents();
  if (windowed && input_->quitRequested()) quit(0);
  // Walks a copy of the map so that a hook may add or remove hooks, itself included. A change
  // takes effect from the next frame.
  for (auto& [id, hook] : std::map(frameStartHooks_)) guarded("frame start hook", hook);

  frameRealSeconds_ = realSeconds > 0 ? realSeconds : 0.0;
  const std::int64_t realMicros = toMicros(frameRealSeconds_);
  const std::int64_t gameMicros = toMicros(frameRealSeconds_ * timeScale_);
  clocks_.advance(realMicros, gameMicros);

  // 1. Fixed steps from the scaled accumulator.
  accumulatorMicros_ += gameMicros;
  // At least 1 microsecond, or a tiny step would round to 0 and the loop below would never end. At
  // 1/60 s a step is 16667, so a 50000 microsecond frame runs two steps and carries 16666 over.
  const std::int64_t stepMicros = std::max<std::int64_t>(toMicros(options_.fixedStepSeconds), 1);
  int steps = 0;
  while (accumulatorMicros_ >= stepMicros) {
    // Only windowed frames are capped; a headless run takes every step, however long the frame.
    // With steps of 16667, a backlog of 40000 is cut to 6666.
    if (windowed && steps >= options_.maxStepsPerWindowFrame) {
      // A stall must not spiral: drop the backlog, keep the fraction.
      accumulatorMicros_ %= stepMicros;
      break;
    }
    accumulatorMicros_ -= stepMicros;
    // Makes deltaTime answer with the step's length during this walk.
    inFixedStep_ = true;
    lifecycle_->walk(Lifecycle::Walk::FixedUpdate);
    inFixedStep_ = false;
    ++steps;
    ++fixedStepCount_;
  }

  // 2. update(); 3. tasks; 4. posted work; 5. HTTP.
  lifecycle_->walk(Lifecycle::Walk::Update);
  scheduler_->runPass(frameCount_);
  queue_.drain();
  guarded("HttpClient.poll", [&] {
    // A headless loop has no display to keep moving, so the poll may wait up to the frame's
    // length, rounded up: 17 ms for 1/60 s. A windowed frame must not block.
    auto wait = options_.headless
                    ? std::chrono::milliseconds(static_cast<long long>(std::ceil(frameRealSeconds_ * 1000.0)))
                    : std::chrono::milliseconds(0);
    http_->poll(wait);
  });

  // Gets real seconds, not scaled ones, so audio keeps its pace when game time is slowed or
  // frozen.
  guarded("Audio.update", [&] { audio_->update(frameRealSeconds_); });

  // 6. Draw.
  guarded("Renderer.beginFrame", [&] { renderer_->beginFrame(colors::kBlack); });
  // A renderer that draws nothing is not worth walking the tree for.
  if (!renderer_->drawsNothing()) lifecycle_->walk(Lifecycle::Walk::Draw, renderer_.get());
  guarded("Renderer.endFrame", [&] { renderer_->endFrame(); });

  // 7. End of frame.
  endOfFrame();
}

void App::endOfFrame() {
  lifecycle_->flushDestructions();
  if (sceneRequested_) {
    // Cleared before the load, so that a loadScene call made by the builder is kept and carried
    // out at the end of the next frame.
    sceneRequested_ = false;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    performSceneLoad(name);
  }
  // Cleared only now, after the frame's walks and tasks have had the chance to read them.
  input_->clearPointerEvents();
  scheduler_->sweep();
  // The frame's changes to the preferences in one write.
  prefs_->flush();
  jobs_.runQueued();  // only where there is no worker thread
  StorageSync::saveIfChanged();
}

void App::performSceneLoad(const std::string& name) {
  auto it = builders_.find(name);
  // Checked before anything is destroyed, so an unknown name leaves the current scene as it was.
  if (it == builders_.end()) {
    Log::error("Scene \"" + name + "\" is not registered");
    return;
  }
  Log::info("Loading scene \"" + name + "\"");
  for (GameObject* root : scene_->roots()) {
    if (!root->surviveSceneLoad()) root->destroy();
  }
  // The old objects are gone before the builder runs, so its lookups by name find only survivors
  // and what it creates.
  lifecycle_->flushDestructions();
  scene_->name_ = name;
  SceneBuilder builder = it->second;  // a builder may register scenes
  // A builder that throws is logged; whatever it had created by then stays in the scene.
  guarded("Scene builder \"" + name + "\"", [&] { builder(*this); });
  lifecycle_->flushDestructions();
}

}  // namespace engine
