#pragma once
// Shared fixture of the engine core tests: a headless App in a fresh data
// directory with a log capture, and Probe, a component that writes every
// hook it receives into a shared event list as "<name>.<hook>".

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log_capture.h"
#include "tests/support/temp_dir.h"

namespace engine_test {

using Events = std::vector<std::string>;

class Probe : public engine::Component {
 public:
  Probe(Events* events, std::string label) : events_(events), label_(std::move(label)) {}

  // Runs in the hook of that name (after the event is recorded).
  std::function<void(Probe&)> onAwake, onStart, onUpdate, onFixedUpdate, onEnabled, onDisabled, onDestroyed;

  std::string typeName() const override { return "Probe"; }
  const std::string& label() const { return label_; }

 protected:
  void awake() override { hook("awake", onAwake); }
  void start() override { hook("start", onStart); }
  void update() override { hook("update", onUpdate); }
  void fixedUpdate() override { hook("fixedUpdate", onFixedUpdate); }
  void onEnable() override { hook("onEnable", onEnabled); }
  void onDisable() override { hook("onDisable", onDisabled); }
  void onDestroy() override { hook("onDestroy", onDestroyed); }

 private:
  void hook(const char* name, const std::function<void(Probe&)>& extra) {
    if (events_) events_->push_back(label_ + "." + name);
    if (extra) extra(*this);
  }
  Events* events_;
  std::string label_;
};

// Events of `all` that end with `.hook` (order kept).
inline Events only(const Events& all, const std::string& hook) {
  Events out;
  for (const auto& e : all)
    if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
        e[e.size() - hook.size() - 1] == '.')
      out.push_back(e);
  return out;
}

inline engine::AppOptions testOptions(const std::filesystem::path& dataDir) {
  engine::AppOptions options;
  options.dataDir = dataDir;
  options.seed = 1;
  options.headless = true;
  return options;
}

class EngineTest : public ::testing::Test {
 public:
  void SetUp() override { makeApp(testOptions(dir.path())); }
  void makeApp(engine::AppOptions options) {
    app.reset();
    app = std::make_unique<engine::App>(std::move(options));
  }

  Probe& addProbe(engine::GameObject& object, const std::string& label) {
    return object.addComponent<Probe>(&events, label);
  }

  test_support::TempDir dir;
  engine::LogCapture log;
  Events events;
  std::unique_ptr<engine::App> app;
};

}  // namespace engine_test
