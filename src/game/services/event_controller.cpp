/*
 * Turns things that happen in the game into named analytics events. The reporting methods build an
 * ordered parameter list and pass it to `send`, the single way to the service, which `awake`
 * creates in the app's data directory. Events about levels first have their numeric code
 * translated through a fixed table. Until `awake` has run to its end there is no service, and
 * events are dropped silently.
 */
#include "game/services/event_controller.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/singletons.h"

namespace velkan {

namespace {

constexpr std::array<std::pair<std::int32_t, const char*>, 6> kModeNames{{
    {EventController::LEVEL_CODE_ARCADE, "arcade"},
    {EventController::LEVEL_CODE_TIME, "time"},
    {EventController::LEVEL_CODE_DISTANCE, "distance"},
    {EventController::LEVEL_CODE_PERI, "peri"},
    {EventController::LEVEL_CODE_DUNK, "dunk"},
    {EventController::LEVEL_CODE_3PTR, "3ptr"},
}};

}  // namespace

// An instance that fails the claim returns before a service is made, so whatever is sent through
// it goes nowhere.
void EventController::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
  _service = std::make_unique<sdk::AnalyticsService>(app().dataDir() / sdk::AnalyticsService::kFileName);
}

// A level outside the table is still reported: `levelStart(9905)` sends the name "dunk", while
// `levelStart(12)` sends an empty one.
std::string EventController::levelCodeToName(std::int32_t levelCode) {
  for (const auto& [code, name] : kModeNames)
    if (code == levelCode) return name;
  return "";
}

void EventController::send(const std::string& name, const Params& params) {
  if (_service) _service->logEvent(name, params);
}

void EventController::loginFail(const std::string& type) { send("login_fail", {{"type", type}}); }

void EventController::levelStart(std::int32_t levelCode) {
  send("level_start", {{"name", levelCodeToName(levelCode)}});
}

void EventController::levelEnd(std::int32_t levelCode) { send("level_end", {{"name", levelCodeToName(levelCode)}}); }

// `level` is a level code as in `levelStart`, since it goes through the same table.
void EventController::levelRevive(std::int32_t level, std::int32_t cnt) {
  send("level_revive", {{"name", levelCodeToName(level)}, {"cnt", cnt}});
}

void EventController::adInterLevelEnd(std::int32_t level, std::int32_t res) {
  send("ad_inter_level_end", {{"name", levelCodeToName(level)}, {"res", res}});
}

// For the three main screens the event name itself carries the screen, so no "ui" parameter is
// added.
void EventController::openUI(const std::string& ui, std::optional<Params> param) {
  if (ui == "levels" || ui == "main" || ui == "shop") {
    send("open_ui_" + ui, param.value_or(Params{}));
    return;
  }
  Params values = param.value_or(Params{});
  // An entry named "ui" is overwritten where it stands, so the order is kept and no second one
  // appears: "bag" with {ui: x, id: 3} gives {ui: bag, id: 3}, and with {id: 3} gives {id: 3, ui:
  // bag}.
  auto existing = std::find_if(values.begin(), values.end(), [](const auto& entry) { return entry.first == "ui"; });
  if (existing != values.end())
    existing->second = ui;
  else
    values.emplace_back("ui", ui);
  send("open_ui", values);
}

void EventController::openGetBoosterPanel(std::int32_t id) { send("open_get_booster", {{"id", id}}); }

void EventController::adFailToLoad(const std::string& name, std::int32_t cnt) {
  // Logged before sending, so the failure shows in the log even when there is no service.
  engine::Log::info("EventController.adFailToLoad " + name + " " + std::to_string(cnt));
  send("ad_fail_load", {{"name", name}, {"cnt", cnt}});
}

void EventController::rewardAdTouch(const std::string& name) { send("reward_ad_touch", {{"name", name}}); }

void EventController::rewardAdCantWatch(const std::string& name) { send("reward_ad_cant_watch", {{"name", name}}); }

void EventController::rewardAdComplete(const std::string& name) { send("reward_ad_complete", {{"name", name}}); }

void EventController::bannerAd(const std::string& name) {
  engine::Log::info("EventController.bannerAd " + name);
  send("banner_ad", {{"name", name}});
}

void EventController::updateRemind(const std::string& name, const std::string& version) {
  send("update", {{"name", name}, {"version", version}});
}

void EventController::LogScreen(const std::string& name) { send("log_screen", {{"screen", name}}); }

void EventController::ReturnViaNoti(const std::string& title) { send("return_via_noti", {{"title", title}}); }

}  // namespace velkan
