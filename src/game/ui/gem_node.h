#pragma once
// GemNode: a label that always shows the player's gem balance; the gem twin
// of CoinNode, listening to "gem_change".

#include "engine/component.h"
#include "engine/geometry.h"
#include "engine/handle.h"
#include "engine/ui/ui_label.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace velkan {

class GenericDictionary;

class GemNode : public engine::Component {
 public:
  explicit GemNode(engine::UiLabel* label) : textGem(label) {}

  // A gem balance box named "GemNode" (icon and "GemText" label) at `center`.
  static GemNode& build(engine::GameObject& parent, engine::Vec2 center);

  engine::Handle<engine::UiLabel> textGem;

  void Refresh();
  void NotifyGemChange(const GenericDictionary* param);

 protected:
  void awake() override;
  void onDestroy() override;
};

}  // namespace velkan
