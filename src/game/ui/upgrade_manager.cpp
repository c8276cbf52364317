/*
 * Runs the upgrade screen: start() fills the hero strip and shows the balance, and the six button
 * methods all lead into press(). A press checks the stored balance, advances that button's
 * counter, lights the marks chosen by button and count, then stores the reduced balance. The
 * balance is read from the preferences each time, so there is no second copy to keep in step.
 */
#include "game/ui/upgrade_manager.h"

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui/ui_label.h"
#include "game/config/velkan_game_config.h"
#include "game/ui/upgrade_hero_item.h"
#include "fight/records/texts.h"

namespace velkan {

std::int32_t UpgradeManager::balance() const { return app().prefs().getInt(PREF_COINS, 0); }

void UpgradeManager::refreshBalance() {
  if (engine::UiLabel* label = coinsText.get()) label->setText(fight::text("upgrade.coins", {{"%count%", fight::format::count(balance())}}));
}

void UpgradeManager::start() {
  // Children already under the node are destroyed first, so that the strip holds the configured
  // heroes alone. Without a content node the strip is skipped, but the balance is still shown.
  if (engine::GameObject* node = content.get()) {
    for (engine::GameObject* child : node->children()) child->destroy();
    for (const HeroConfig& hero : VelkanGameConfig::config().GetHeroesConfig()) {
      engine::GameObject& icon = engine::instantiate(heroItemTemplate, *node, "UpgradeHero_" + std::to_string(hero.id));
      if (auto* item = icon.getComponent<UpgradeHeroItem>()) item->initHero(hero.id);
    }
  }
  refreshBalance();
}

// Button must be 1 to 6, as the index is not checked. The result is a reference, so press() can
// increment the member itself.
std::int32_t& UpgradeManager::counter(int button) {
  std::int32_t* counters[] = {&count1, &count2, &count3, &count4, &count5, &count6};
  return *counters[button - 1];
}

// The case number is button * 10 + press: the third press of button 2 gives 23, which lights
// Powerstwo[2] and THREEfirst[0]. Marks are named by member pointer and index, and press()
// resolves them to objects.
std::vector<UpgradeManager::Mark> UpgradeManager::marksFor(int button, int n) const {
  // Press 1 to 4 of each button; a later press lights nothing.
  switch (button * 10 + n) {
    case 11:
      return {{&UpgradeManager::Powersone, 0}};
    case 12:
      return {{&UpgradeManager::Powersone, 1}};
    case 13:
      return {{&UpgradeManager::Powersone, 2}};
    case 14:
      return {{&UpgradeManager::Powersone, 0}};
    case 21:
      return {{&UpgradeManager::Powerstwo, 0}};
    case 22:
      return {{&UpgradeManager::Powerstwo, 1}};
    case 23:
      return {{&UpgradeManager::Powerstwo, 2}, {&UpgradeManager::THREEfirst, 0}};
    case 24:
      return {{&UpgradeManager::Powerstwo, 0}, {&UpgradeManager::THREEfirst, 1}};
    case 31:
      return {{&UpgradeManager::Powersthree, 0}};
    case 32:
      return {{&UpgradeManager::Powersthree, 1}};
    case 33:
      return {{&UpgradeManager::Powersthree, 2}, {&UpgradeManager::THREEtwo, 0}};
    case 34:
      return {{&UpgradeManager::THREEtwo, 1}, {&UpgradeManager::Powersthree, 0}};
    case 41:
      return {{&UpgradeManager::Powersfour, 0}};
    case 42:
      return {{&UpgradeManager::Powersfour, 1}};
    case 43:
      return {{&UpgradeManager::Powersfour, 2}};
    case 44:
      return {{&UpgradeManager::Powersfour, 0}};
    case 51:
      return {{&UpgradeManager::Powersfive, 0}};
    case 52:
      return {{&UpgradeManager::Powersfive, 1}};
    case 53:
      return {{&UpgradeManager::Powersfive, 2}};
    case 54:
      return {{&UpgradeManager::Powersfive, 0}};
    case 61:
      return {{&UpgradeManager::Powersix, 0}};
    case 62:
      return {{&UpgradeManager::Powersix, 1}};
    case 63:
      return {{&UpgradeManager::THREEthree, 0}, {&UpgradeManager::Powersix, 2}};
    case 64:
      return {{&UpgradeManager::Powersix, 0}, {&UpgradeManager::THREEthree, 1}};
    default:
      return {};
  }
}

void UpgradeManager::press(int button) {
  // The sixth button counts every press, refused or not.
  if (button == 6) ++count6;
  // With a balance of 500 the first press is accepted and leaves 250, and the next one is refused.
  // The early return keeps a refused press from lighting marks or costing anything.
  if (balance() < kMinimumBalance) {
    if (engine::GameObject* panel = InsufficientGerm.get()) panel->setActive(true);
    startTask(hideLater(false));
    return;
  }
  int n = 0;
  if (button == 6) {
    n = count6;
  } else {
    // Buttons 1 to 5 count here, after the balance check, so a refused press does not use up one
    // of their steps.
    n = ++counter(button);
  }
  for (const Mark& mark : marksFor(button, n)) {
    const Marks& list = this->*mark.list;
    // A list with fewer marks than the table names is tolerated: the mark is skipped and the press
    // still costs its price.
    if (mark.index < list.size()) {
      if (engine::GameObject* object = list[mark.index].get()) object->setActive(true);
    }
  }
  app().prefs().setInt(PREF_COINS, balance() - kPressCost);
  refreshBalance();
  if (button == 1 || button == 2 || button == 4) {
    if (engine::GameObject* banner = LevelUprade.get()) banner->setActive(true);
    startTask(hideLater(true));
  }
}

// The flag selects which of the two panels to hide: true for the level-up banner, false for the
// not-enough panel. The wait suspends this task alone, and the handle is read after it, so a panel
// gone by then is skipped.
engine::Task UpgradeManager::hideLater(bool banner) {
  co_await engine::waitSeconds(kPanelSeconds);
  if (banner) {
    offLevelUprade();
  } else {
    InsufficientGermOff();
  }
}

void UpgradeManager::ButtonOne() { press(1); }
void UpgradeManager::Buttontwo() { press(2); }
void UpgradeManager::Buttonthree() { press(3); }
void UpgradeManager::Buttonfour() { press(4); }
void UpgradeManager::Buttonfive() { press(5); }
void UpgradeManager::ButtonSix() { press(6); }

void UpgradeManager::offLevelUprade() {
  if (engine::GameObject* banner = LevelUprade.get()) banner->setActive(false);
}

void UpgradeManager::InsufficientGermOff() {
  if (engine::GameObject* panel = InsufficientGerm.get()) panel->setActive(false);
}

}  // namespace velkan
