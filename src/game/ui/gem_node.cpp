/*
 * Shows the gem balance and redraws it when the player data reports a change. The notification's
 * payload is not used: the handler calls Refresh, which takes the current number from DataPlayer,
 * so the first draw in awake and the later ones share one path.
 */
#include "game/ui/gem_node.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui/ui_label.h"
#include "game/data/data_player.h"
#include "game/services/notification_center.h"
#include "game/ui/balance_node_layout.h"
#include "game/ui/texture_names.h"

namespace velkan {

GemNode& GemNode::build(engine::GameObject& parent, engine::Vec2 center) {
  engine::UiLabel& label = menu::buildBalanceBox(parent, "GemNode", textures::kGem, "GemText", center);
  return label.gameObject().parent()->addComponent<GemNode>(&label);
}

void GemNode::awake() {
  NotificationCenter::getInstance().Register(DataPlayer::NOTI_GEM_CHANGE,
                                             DelegateNoti::bind<&GemNode::NotifyGemChange>(this));
  Refresh();
}

// Must mirror the Register call in awake, with the same key and binding, or the subscription would
// outlive the component.
void GemNode::onDestroy() {
  NotificationCenter::getInstance().UnRegister(DataPlayer::NOTI_GEM_CHANGE,
                                               DelegateNoti::bind<&GemNode::NotifyGemChange>(this));
}

void GemNode::Refresh() {
  if (engine::UiLabel* label = textGem.get()) label->setText(std::to_string(DataPlayer::getInstance().getNumGem()));
}

void GemNode::NotifyGemChange(const GenericDictionary*) { Refresh(); }

}  // namespace velkan
