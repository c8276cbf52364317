#pragma once
// HeroSelectionFreeItem: one hero's tile on free mode's selection, in the
// player's list (isSelf) or the opponent list. It shows the hero's small
// portrait, a lock while the hero is story-locked, and the mark of its list
// while it is that list's choice (following "free_select_hero" or
// "free_select_opponent"). A tap on an unlocked tile chooses the hero for
// its list; a locked tile ignores taps.

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
class UiPicture;
}  // namespace engine

namespace velkan {

class GenericDictionary;

class HeroSelectionFreeItem : public engine::Component {
 public:
  // The tile's template: a button with "Icon", "LockIcon", "Check1Icon" and
  // "Check2Icon".
  static void build(engine::GameObject& root);

  engine::Handle<engine::UiPicture> icon;
  engine::Handle<engine::GameObject> lockIcon;
  engine::Handle<engine::GameObject> check1Icon;
  engine::Handle<engine::GameObject> check2Icon;
  std::int32_t heroId = 0;
  bool isSelf = true;
  bool locked = false;

  void InitHero(std::int32_t hId, bool self);
  void OnClick();
  void NotifySelectHero(const GenericDictionary* param);
  void NotifySelectOpponent(const GenericDictionary* param);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace velkan
