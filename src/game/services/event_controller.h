// EventController: the one place where the game reports usage to the
// analytics service. Each operation turns the game's values into a custom
// event (a name and its parameters, added in a fixed order) and hands it to
// the service; nothing depends on the outcome. The operations keep no state,
// so the ad controller may call them from the ad network's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "sdk/analytics/analytics_service.h"

namespace velkan {

class EventController : public engine::Component {
 public:
  using Params = sdk::AnalyticsParams;

  static inline EventController* instance = nullptr;

  static constexpr std::int32_t LEVEL_CODE_ARCADE = 9901;
  static constexpr std::int32_t LEVEL_CODE_TIME = 9902;
  static constexpr std::int32_t LEVEL_CODE_DISTANCE = 9903;
  static constexpr std::int32_t LEVEL_CODE_PERI = 9904;
  static constexpr std::int32_t LEVEL_CODE_DUNK = 9905;
  static constexpr std::int32_t LEVEL_CODE_3PTR = 9906;

  // The mode name of one of the six mode level codes; the empty text for any other
  // (every story level).
  static std::string levelCodeToName(std::int32_t levelCode);

  void loginFail(const std::string& type);
  void levelStart(std::int32_t levelCode);
  void levelEnd(std::int32_t levelCode);
  void levelRevive(std::int32_t level, std::int32_t cnt);
  void adInterLevelEnd(std::int32_t level, std::int32_t res);
  // "open_ui_" + ui for "levels", "main" and "shop" (with `param` as given);
  // otherwise "open_ui" with `param` (or an empty one) whose "ui" is `ui`.
  void openUI(const std::string& ui, std::optional<Params> param = std::nullopt);
  void openGetBoosterPanel(std::int32_t id);
  void adFailToLoad(const std::string& name, std::int32_t cnt);
  void rewardAdTouch(const std::string& name);
  void rewardAdCantWatch(const std::string& name);
  void rewardAdComplete(const std::string& name);
  void bannerAd(const std::string& name);
  void updateRemind(const std::string& name, const std::string& version);
  void LogScreen(const std::string& name);
  void ReturnViaNoti(const std::string& title);

  // The service events go to (analytics.jsonl in the data directory).
  sdk::AnalyticsService* service() const { return _service.get(); }

 protected:
  void awake() override;

 private:
  void send(const std::string& name, const Params& params = {});

  std::unique_ptr<sdk::AnalyticsService> _service;
};

}  // namespace velkan
