/*
 * Works out one ad unit's behaviour by laying the values it sets over the network-wide defaults.
 * Clamping comes last, so it covers numbers from either source: a latency of 0 becomes 1 ms, a
 * fill rate of 1.5 becomes 1.
 */
#include "sdk/ads/ad_network_config.h"

#include <algorithm>

namespace sdk {

AdUnitBehaviour AdNetworkConfig::behaviourFor(const std::string& unitId) const {
  AdUnitBehaviour behaviour = defaults;
  if (auto it = units.find(unitId); it != units.end()) {
    const AdUnitOverride& unit = it->second;
    if (unit.latencyMs) behaviour.latencyMs = *unit.latencyMs;
    if (unit.latencyJitterMs) behaviour.latencyJitterMs = *unit.latencyJitterMs;
    if (unit.fillRate) behaviour.fillRate = *unit.fillRate;
  }
  behaviour.latencyMs = std::max(behaviour.latencyMs, 1);
  behaviour.latencyJitterMs = std::max(behaviour.latencyJitterMs, 0);
  behaviour.fillRate = std::clamp(behaviour.fillRate, 0.0, 1.0);
  return behaviour;
}

}  // namespace sdk
