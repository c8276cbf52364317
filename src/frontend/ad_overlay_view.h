#pragma once
// AdOverlayView: how the simulated ad network's ads look and take taps in
// the window. A full-screen ad covers the game with a card, its countdown
// and a progress bar, and a close button once the network accepts close();
// visible banners sit at the top or bottom edge. While a full-screen ad is
// up it takes every tap and every key and pad press, so nothing underneath
// reacts; a confirm or back press (Return, Space, Escape, Backspace; pad A,
// B or Start) closes it once its close button shows, so a player without a
// pointer is never stuck behind it.

#include <optional>

#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/renderer.h"
#include "sdk/ads/ad_types.h"

namespace sdk {
class AdNetwork;
}

namespace frontend {

class AdOverlayView {
 public:
  static constexpr engine::Rect kCloseButton{1280.0f - 100.0f, 28.0f, 68.0f, 68.0f};
  static constexpr engine::Rect kCard{240.0f, 130.0f, 800.0f, 460.0f};

  // Draws the ad that is up (if any) and the visible banners.
  // `dimmed`: a dialog's dimming covers the screen, the banner included.
  static void draw(engine::Renderer& r, sdk::AdNetwork& network, bool dimmed = false);
  // The dimming a dialog lays over everything under it.
  static constexpr engine::Color kDialogDim{0, 0, 0, 150};
  static void drawOverlay(engine::Renderer& r, const sdk::AdOverlayState& ad);
  static void drawBanner(engine::Renderer& r, const sdk::BannerState& banner);
  static engine::Rect bannerRect(const sdk::BannerState& banner);

  // Offers a pointer event to the ads first: true when they took it (a
  // full-screen ad takes every event; a banner the events on it).
  bool handle(const engine::PointerEvent& event, sdk::AdNetwork& network);
  // Offers a key or pad press to the ads first: true when a full-screen ad
  // took it (engine::Input::PressTaker).
  static bool takePress(const engine::ButtonPress& press, sdk::AdNetwork& network);

 private:
  std::optional<int> bannerPointer_;
};

}  // namespace frontend
