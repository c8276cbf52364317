// One booster of "Config/ItemsData" with its price list; `price` is the unit price in gems.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velkan {

struct ItemPrice {
  int32_t num = 0;  // quantity
  int32_t gem = 0;  // gems for that quantity
};

struct ItemConfig {
  int32_t id = 0;
  std::string name;
  std::string desc;
  int32_t price = 0;  // first entry's gem / num, truncated; 0 when num is 0
  std::vector<ItemPrice> priceList;

  int32_t getPrice() const { return price; }
};

}  // namespace velkan
