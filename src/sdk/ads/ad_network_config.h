#pragma once
// How the simulated ad network behaves: per ad unit, how long a load takes
// and how often it fills, plus how long a full-screen ad runs. Every value has
// a default; a unit without its own value uses the network-wide one.

#include <map>
#include <optional>
#include <string>

namespace sdk {

struct AdUnitBehaviour {
  int latencyMs = 400;        // shortest load time
  int latencyJitterMs = 800;  // a load takes latencyMs + [0, latencyJitterMs]
  double fillRate = 1.0;      // chance in [0, 1] that a load fills
};

struct AdUnitOverride {
  std::optional<int> latencyMs;
  std::optional<int> latencyJitterMs;
  std::optional<double> fillRate;
};

class AdNetworkConfig {
 public:
  AdUnitBehaviour defaults;
  std::map<std::string, AdUnitOverride> units;
  double interstitialSeconds = 5.0;  // the close button shows after this
  double rewardedSeconds = 15.0;     // watching this long earns the reward

  // The behaviour for one unit id: its own values over the defaults, clamped
  // to sane ranges (latency at least 1 ms, fill rate within [0, 1]).
  AdUnitBehaviour behaviourFor(const std::string& unitId) const;
};

}  // namespace sdk
