/*
 * Keeps a coin counter in step with the player data. build attaches the component to the box that
 * holds the label; awake subscribes and draws the first value, and a later notification runs
 * Refresh, which reads the balance from DataPlayer again.
 */
#include "game/ui/coin_node.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui/ui_label.h"
#include "game/data/data_player.h"
#include "game/services/notification_center.h"
#include "game/ui/balance_node_layout.h"
#include "game/ui/texture_names.h"

namespace velkan {

CoinNode& CoinNode::build(engine::GameObject& parent, engine::Vec2 center) {
  engine::UiLabel& label = menu::buildBalanceBox(parent, "CoinNode", textures::kCoin, "CoinText", center);
  return label.gameObject().parent()->addComponent<CoinNode>(&label);
}

void CoinNode::awake() {
  NotificationCenter::getInstance().Register(DataPlayer::NOTI_COIN_CHANGE,
                                             DelegateNoti::bind<&CoinNode::NotifyCoinChange>(this));
  Refresh();
}

// Unbinds the same method and object that awake bound; otherwise the center would keep a delegate
// to a destroyed component.
void CoinNode::onDestroy() {
  NotificationCenter::getInstance().UnRegister(DataPlayer::NOTI_COIN_CHANGE,
                                               DelegateNoti::bind<&CoinNode::NotifyCoinChange>(this));
}

void CoinNode::Refresh() {
  if (engine::UiLabel* label = textNum.get()) label->setText(std::to_string(DataPlayer::getInstance().getNumCoin()));
}

void CoinNode::NotifyCoinChange(const GenericDictionary*) { Refresh(); }

}  // namespace velkan
