#pragma once
// HeroSelectionItem: one hero's tile on the story hero selection: the
// hero's small portrait, a lock while the hero is locked, and the selection
// mark while it is the chosen hero (it follows "level_select_hero"). A tap
// on an unlocked tile chooses the hero; a locked tile ignores taps.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
class UiPicture;
}  // namespace engine

namespace velkan {

class GenericDictionary;

class HeroSelectionItem : public engine::Component {
 public:
  // The tile's template: a button with "Icon", "LockIcon" and "CheckIcon".
  static void build(engine::GameObject& root);
  // The story unlock rule: hero h is locked until chapter h - 2 is passed.
  static bool isHeroLocked(std::int32_t heroId);
  // Heroes the player can fight with: won in the story or owned outright.
  static std::int32_t ownedHeroCount();
  // What unlocks a locked hero, in the player's language ("Finish chapter 2 to unlock Brann").
  static std::string unlockHint(std::int32_t heroId);

  engine::Handle<engine::UiPicture> icon;
  engine::Handle<engine::GameObject> lockIcon;
  engine::Handle<engine::GameObject> checkIcon;
  std::int32_t heroId = 0;
  bool locked = false;

  void InitHeroId(std::int32_t hId);
  void OnClick();
  void NotifySelectHero(const GenericDictionary* param);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace velkan
