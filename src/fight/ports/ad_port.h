#pragma once
// AdPort: the one advertising call the framework makes. The battle HUD tries
// an interstitial when a fight ends; the game's ad controller answers with
// its result code (99 remove-ads, 3 too soon, 2 none loaded, 1 shown).

namespace fight {

class AdPort {
 public:
  virtual ~AdPort() = default;
  // Guarded interstitial attempt; shows it when not only checking and the
  // result is 1.
  virtual int TryShowInterstitial(bool onlyCheck) = 0;
};

}  // namespace fight
