#pragma once
// RevivePanel: the widget on the battle's revive panel that shows the tip
// "the advertisement is still loading" for three seconds of game time when
// a revive by advertisement finds none ready. The panel's buttons are wired
// to the battle driver by the scene; this widget only runs the tip.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace velkan {

class RevivePanel : public engine::Component {
 public:
  static constexpr std::int32_t kTipMs = 3000;
  // Text keys of the tips (assets/lang).
  static constexpr const char* kTipAdLoading = "revive.adLoading";
  static constexpr const char* kTipNotEnoughGems = "revive.notEnoughGems";
  static constexpr const char* kTipNotSaved = "revive.notSaved";
  static constexpr const char* kTipNoReward = "revive.noReward";

  // The tip object; assigned by the scene.
  engine::Handle<engine::GameObject> tipAdLoading;
  // Milliseconds left before the tip hides itself; 0 when not counting
  // (and at start).
  std::int32_t tipAdLoadingCdMs = 0;

  void showTipAdLoading();
  // The same tip object with another text (a refused revive).
  // Shows the tip of text key `key` for kTipMs.
  void showTip(const std::string& key);

 protected:
  void update() override;
};

}  // namespace velkan
