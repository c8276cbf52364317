#pragma once
// UpgradeManager: the upgrade screen's controller. Each accepted press of
// one of the six buttons costs 250 of the upgrade balance ("coins" in the
// stored preferences, 0 when absent) and lights the marks of that press
// (marks are never turned off); a balance below 251 refuses the press and
// shows the not-enough panel for two seconds instead. Buttons one, two and
// four also show the level-up banner for two seconds. The counters start at
// 0 with every visit; only the balance persists. Presses change no hero's
// stored upgrades and neither currency of the player record.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/task.h"
#include "engine/ui/ui_template.h"

namespace engine {
class GameObject;
class UiLabel;
}  // namespace engine

namespace velkan {

class UpgradeManager : public engine::Component {
 public:
  static constexpr const char* PREF_COINS = "coins";
  static constexpr std::int32_t kPressCost = 250;
  static constexpr std::int32_t kMinimumBalance = 251;
  static constexpr double kPanelSeconds = 2.0;

  using Marks = std::vector<engine::Handle<engine::GameObject>>;

  Marks Powersone, Powerstwo, Powersthree, Powersfour, Powersfive, Powersix;
  engine::Handle<engine::GameObject> LevelUprade;
  engine::Handle<engine::GameObject> InsufficientGerm;
  std::int32_t count1 = 0, count2 = 0, count3 = 0, count4 = 0, count5 = 0, count6 = 0;
  Marks THREEfirst, THREEtwo, THREEthree;
  engine::Handle<engine::GameObject> content;
  engine::UiTemplate heroItemTemplate;
  // Shows the upgrade balance (may be missing).
  engine::Handle<engine::UiLabel> coinsText;

  void ButtonOne();
  void Buttontwo();
  void Buttonthree();
  void Buttonfour();
  void Buttonfive();
  void ButtonSix();
  void offLevelUprade();
  void InsufficientGermOff();

  // The upgrade balance as stored.
  std::int32_t balance() const;

 protected:
  void start() override;

 private:
  struct Mark {
    Marks UpgradeManager::*list;
    std::size_t index;
  };
  // Runs one press of button k (1..6) by the rules above.
  void press(int button);
  std::int32_t& counter(int button);
  std::vector<Mark> marksFor(int button, int pressNumber) const;
  void refreshBalance();
  engine::Task hideLater(bool banner);
};

}  // namespace velkan
