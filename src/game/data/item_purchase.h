// ItemPurchase: a booster bought with gems. The gems (ledger event BOOSTER_BUY, empty note)
// and the owned count change in one transaction, so a purchase that is cut short (a killed
// process, a full disk) leaves neither the payment without the item nor the item unpaid.
#pragma once

#include <cstdint>

namespace velkan {

class ItemPurchase {
 public:
  // Pays `price` gems for one unit of `itemId`. False (nothing changed) when the gems do not
  // cover the price. Database errors are thrown after the balances and the count in memory
  // have been put back as they are stored.
  static bool buy(int32_t itemId, int32_t price);
};

}  // namespace velkan
