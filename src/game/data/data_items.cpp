/*
 * Answers reads from a map filled once from t_item and writes each change to the table before the
 * map, so initTables and initData have to run before the first Add or SetNum.
 */
#include "game/data/data_items.h"

#include <algorithm>

#include <SQLiteCpp/Statement.h>

#include "engine/app.h"
#include "game/data/db_controller.h"

namespace velkan {

DataItems& DataItems::getInstance() { return engine::App::current().singletons().get<DataItems>(); }

bool DataItems::initTables() {
  DBController::con().exec("CREATE TABLE IF NOT EXISTS t_item (item INTEGER PRIMARY KEY, num INT DEFAULT 0)");
  return true;
}

void DataItems::initData() {
  SQLite::Statement rows(DBController::con(), "SELECT item, num FROM t_item");
  while (rows.executeStep()) {
    DataItem item{rows.getColumn(0).getInt(), rows.getColumn(1).getInt()};
    items[item.itemId] = item;
  }
}

const DataItem* DataItems::getItem(int32_t itemId) const {
  auto it = items.find(itemId);
  return it == items.end() ? nullptr : &it->second;
}

int32_t DataItems::getNum(int32_t itemId) const {
  const DataItem* item = getItem(itemId);
  return item ? item->num : 0;
}

void DataItems::Add(int32_t itemId, int32_t delta) {
  // Summed in 64 bits so the clamp sees the true value: 3 with a delta of -5 gives -2 and ends at
  // 0.
  const int64_t sum = int64_t{getNum(itemId)} + delta;
  SetNum(itemId, static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
}

void DataItems::SetNum(int32_t itemId, int32_t num) {
  const bool known = items.count(itemId) != 0;
  // The map picks the statement, so a stored row it does not know would fail on the primary key.
  // Both texts take num first, which lets the same binds serve either.
  SQLite::Statement write(DBController::con(), known ? "UPDATE t_item SET num = ? WHERE item = ?"
                                                     : "INSERT INTO t_item (num, item) VALUES (?, ?)");
  write.bind(1, num);
  write.bind(2, itemId);
  write.exec();
  items[itemId] = DataItem{itemId, num};
}

}  // namespace velkan
