#pragma once
// BoosterScreen: the last stop on the way into a story fight. It offers a
// BoosterItem for every booster of the game data, with the gem balance;
// the player buys and marks boosters, then Fight arms the marked ones for
// the fight (BoosterLoadout) and starts it through the framework's
// start-game step. Back returns to the story hero selection. A tap that
// finds too few gems shows a short message.

#include <vector>

#include "engine/handle.h"
#include "fight/ports/game_screen.h"
#include "fight/ports/screen_template.h"

namespace engine {
class GameObject;
}

namespace velkan {

class BoosterItem;
class GenericDictionary;

class BoosterScreen : public fight::GameScreen {
 public:
  static constexpr const char* kNotEnoughGems = "shop.notEnoughGems";  // a text key
  static constexpr int kNotEnoughGemsSeconds = 2;

  // The template: "Title", the cards "Booster_<itemId>" in "Content", the
  // gem balance, "FightButton" and "BackButton".
  static void build(engine::GameObject& root);
  static const fight::ScreenTemplate& screenTemplate();

  // A two-phase change to this screen, as the switcher's (input off while
  // fading out).
  static void StartBoosterScreen(float fadeTime);

  engine::Handle<engine::GameObject> content;
  std::vector<engine::Handle<BoosterItem>> items;
  bool closing = false;

  // The item ids marked for use, in list order.
  std::vector<int> markedItems() const;
  void StartBattle();
  void GoBack();
  void NotifyGemNotEnough(const GenericDictionary* param);

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace velkan
