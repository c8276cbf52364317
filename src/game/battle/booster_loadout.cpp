/*
 * Turns armed item ids into the effects of one fight. arm() holds the ids until takeForFight()
 * spends them, and effectsOf() works from the units really spent, so an armed item no longer owned
 * has no effect. player1Ops() then translates the fighter's part into control ops, while the extra
 * round seconds stay a plain number.
 */
#include "game/battle/booster_loadout.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/log.h"
#include "game/data/data_items.h"

namespace velkan {

bool BoosterEffects::has(std::int32_t itemId) const {
  return std::any_of(used.begin(), used.end(),
                     [itemId](const auto& entry) { return entry.first == itemId && entry.second > 0; });
}

std::vector<fight::ControlOp> BoosterEffects::player1Ops() const {
  std::vector<fight::ControlOp> ops;
  if (damageTakenPermille != fight::kFullDamagePermille) {
    ops.push_back({fight::ControlKind::SetDamageTaken, 1, false, false, damageTakenPermille});
  }
  if (fullGauge) ops.push_back({fight::ControlKind::SetGauge, 1, false, false, fight::kMaxGauge});
  if (lowLifeRecovery) ops.push_back({fight::ControlKind::ArmLowLifeRecovery, 1, true});
  return ops;
}

BoosterLoadout& BoosterLoadout::getInstance() { return engine::App::current().singletons().get<BoosterLoadout>(); }

void BoosterLoadout::arm(const std::vector<std::int32_t>& itemIds) {
  armed_.clear();
  for (std::int32_t id : itemIds) {
    // The search keeps the order of first marking: 3, 1, 3 is armed as 3, 1.
    if (std::find(armed_.begin(), armed_.end(), id) == armed_.end()) armed_.push_back(id);
  }
}

BoosterEffects BoosterLoadout::effectsOf(const DataLevelsTry::Boosters& used) {
  BoosterEffects effects;
  effects.used = used;
  if (effects.has(ITEM_TIME)) effects.extraRoundSeconds = kTimeBoosterSeconds;
  effects.fullGauge = effects.has(ITEM_FULL_GAUGE);
  if (effects.has(ITEM_IRON_SKIN)) effects.damageTakenPermille = kIronSkinDamagePermille;
  effects.lowLifeRecovery = effects.has(ITEM_SECOND_WIND);
  return effects;
}

BoosterEffects BoosterLoadout::takeForFight(std::int64_t tryId) {
  DataLevelsTry::Boosters used;
  DataItems& items = DataItems::getInstance();
  for (std::int32_t id : armed_) {
    if (items.getNum(id) <= 0) continue;  // sold out since it was marked
    items.Add(id, -1);
    used.emplace_back(id, 1);
  }
  // Ids skipped above are dropped too, so they do not carry over to the following fight.
  armed_.clear();
  // Without an attempt row only this record is skipped; the units are already consumed and the
  // effects still apply.
  if (!used.empty() && tryId > 0) DataLevelsTry::getInstance().UpdateBoosters(tryId, used);
  if (!used.empty()) engine::Log::info("BoosterLoadout: boosters used " + DataLevelsTry::boosterToStr(used));
  return effectsOf(used);
}

}  // namespace velkan
