#pragma once
// Small value types of the simulated ad network: ad formats, the standard
// banner sizes and positions, a reward, an ad object's load state and what
// the front-end needs to draw a banner or a full-screen ad.

#include <cstdint>
#include <string>

namespace sdk {

enum class AdFormat { Banner, Interstitial, Rewarded };

// Standard banner sizes, in density-independent pixels.
enum class AdSize { Banner, LargeBanner, MediumRectangle };
struct AdSizePixels {
  int width;
  int height;
};
AdSizePixels pixelsOf(AdSize size);

enum class AdPosition { Top, Bottom };

struct Reward {
  std::string type;
  double amount = 0;
};

// NotLoaded -> Loading -> Loaded (or NotLoaded again after a failure);
// a full-screen ad then goes Loaded -> Showing -> Used when it is closed.
enum class AdLoadState { NotLoaded, Loading, Loaded, Showing, Used };

// The full-screen ad that is up, as the front-end draws it.
struct AdOverlayState {
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  double lengthSeconds = 0;
  double secondsLeft = 0;     // countdown to the end of the ad, never below 0
  bool closeButton = false;   // whether close() is accepted now
  bool rewardEarned = false;  // rewarded ads: watched for the full length
};

// A banner view as the front-end draws it (only loaded, visible ones).
struct BannerState {
  std::string unitId;
  AdSize size = AdSize::Banner;
  AdPosition position = AdPosition::Bottom;
};

}  // namespace sdk
