/*
 * Takes the gems and adds the item inside one savepoint, and on an exception puts the in-memory
 * count and balances back before rethrowing.
 */
#include "game/data/item_purchase.h"

#include <string>

#include "engine/log.h"
#include "game/data/booking_event_type.h"
#include "game/data/data_items.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/data/db_transaction.h"

namespace velkan {

bool ItemPurchase::buy(int32_t itemId, int32_t price) {
  DataPlayer& player = DataPlayer::getInstance();
  DataItems& items = DataItems::getInstance();
  // A negative price is refused because AddGem(-price) would then pay gems out.
  if (price < 0 || player.getNumGem() < price) return false;
  const auto before = items.items;
  try {
    DbTransaction tx(DBController::con(), "item_purchase");
    if (!player.AddGem(-price, BookingEventType::BOOSTER_BUY, "")) return false;
    items.Add(itemId, 1);
    tx.commit();
  } catch (...) {
    // Unwinding has already destroyed tx and rolled its rows back, so reloadBalances() reads the
    // balance from before the payment.
    items.items = before;
    try {
      player.reloadBalances();
    } catch (const std::exception& e) {
      engine::Log::error(std::string("ItemPurchase: balances not read back: ") + e.what());
    }
    throw;
  }
  return true;
}

}  // namespace velkan
