#pragma once
// The part every ad object of the simulated ad network shares: its unit id,
// its format, its load state and the request it was last loaded with. The
// state lives in the network, guarded there, because the network's thread
// completes loads while the game asks isLoaded() on the main thread.

#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/ad_event.h"
#include "sdk/ads/ad_request.h"
#include "sdk/ads/ad_types.h"

namespace sdk {

class AdNetwork;

class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  const std::string& unitId() const { return unitId_; }
  AdFormat format() const { return format_; }
  AdLoadState loadState() const;
  bool isLoaded() const { return loadState() == AdLoadState::Loaded; }
  // The request of the latest load(), if any.
  std::optional<AdRequest> lastRequest() const;

  // Starts a load; its outcome arrives later as the loaded or failed-to-load
  // event, on the network's thread, never in the frame of the request. A load
  // while one is under way, or of a full-screen ad that is up, is ignored.
  void load(const AdRequest& request);

  AdEvent<> onAdLoaded;
  AdEvent<std::string> onAdFailedToLoad;  // the failure's message

 protected:
  AdObject(std::shared_ptr<AdNetwork> network, AdFormat format, std::string unitId);
  AdNetwork& network() const { return *network_; }

 private:
  friend class AdNetwork;

  std::shared_ptr<AdNetwork> network_;
  AdFormat format_;
  std::string unitId_;
  // Guarded by the network's mutex.
  AdLoadState state_ = AdLoadState::NotLoaded;
  std::uint64_t loadGeneration_ = 0;
  std::optional<AdRequest> lastRequest_;
};

}  // namespace sdk
