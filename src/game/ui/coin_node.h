#pragma once
// CoinNode: a label that always shows the player's coin balance. It listens
// to "coin_change" from its creation to its destruction and rewrites its
// text as a plain decimal number at every change (the payload is ignored).

#include "engine/component.h"
#include "engine/geometry.h"
#include "engine/handle.h"
#include "engine/ui/ui_label.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace velkan {

class GenericDictionary;

class CoinNode : public engine::Component {
 public:
  explicit CoinNode(engine::UiLabel* label) : textNum(label) {}

  // A coin balance box named "CoinNode" (icon and "CoinText" label) at `center`.
  static CoinNode& build(engine::GameObject& parent, engine::Vec2 center);

  engine::Handle<engine::UiLabel> textNum;

  void Refresh();
  void NotifyCoinChange(const GenericDictionary* param);

 protected:
  void awake() override;
  void onDestroy() override;
};

}  // namespace velkan
