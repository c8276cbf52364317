/*
 * Draws the ad network's banners and full-screen ad on a 1280 by 720 canvas and turns pointer, key
 * and pad input into calls on that network. The network owns the ad state, which is asked for
 * again on each call; the one thing kept here is the pointer that pressed a banner. Drawing and
 * hit testing share the same rectangles, so a moved banner or button moves its touch area too.
 * Input should be offered here before the game sees it, because a true result means the ad has
 * taken it.
 */
#include "frontend/ad_overlay_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/paint.h"
#include "sdk/ads/ad_network.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Rect;
using engine::TextAlign;
using engine::TextStyle;
using engine::Vec2;

TextStyle style(float size, Color color, TextAlign align = TextAlign::Center) {
  TextStyle s;
  s.size = size;
  s.color = color;
  s.align = align;
  return s;
}

}  // namespace

Rect AdOverlayView::bannerRect(const sdk::BannerState& banner) {
  const sdk::AdSizePixels px = sdk::pixelsOf(banner.size);
  const float w = static_cast<float>(px.width);
  const float h = static_cast<float>(px.height);
  // Centred across the screen and flush with its edge: a 320 by 50 banner starts at x 480, with y
  // 0 at the top or 670 at the bottom.
  const float y = banner.position == sdk::AdPosition::Top ? 0.0f : 720.0f - h;
  return {640.0f - w * 0.5f, y, w, h};
}

void AdOverlayView::draw(engine::Renderer& r, sdk::AdNetwork& network, bool dimmed) {
  for (const sdk::BannerState& b : network.visibleBanners()) {
    drawBanner(r, b);
    // Dims only the banner's own rectangle, since the banner is drawn at full brightness just
    // before.
    if (dimmed) r.fillRect(bannerRect(b), kDialogDim);
  }
  // Comes last so that the full-screen ad covers the banners, and it is never dimmed.
  if (auto ad = network.overlay()) drawOverlay(r, *ad);
}

void AdOverlayView::drawBanner(engine::Renderer& r, const sdk::BannerState& banner) {
  const Rect box = bannerRect(banner);
  r.fillRect(box, Color{250, 250, 245, 255});
  r.strokeRect(box, Color{180, 180, 170, 255}, 2.0f);
  r.fillRoundedRect({box.x + 6, box.y + 6, 30, 18}, 4, Color{250, 190, 40, 255});
  r.drawText("Ad", {box.x + 6, box.y + 6, 30, 18}, style(13, Color{40, 30, 10, 255}));
  // The slogan shrinks until it fits the banner.
  const std::string slogan = "Iron Lotus Dojo - train today";
  // The text starts 8 pixels after the badge, which ends at 36, and the 52 taken from the width
  // leaves another 8 at the right edge.
  const Rect textBox{box.x + 44, box.y, box.w - 52, box.h};
  // Starts at 40 percent of the banner's height, at most 22: a height of 50 gives 20. The loop
  // then steps down by 1 and stops trying once the size is 8 or less.
  float size = std::min(22.0f, box.h * 0.4f);
  while (size > 8.0f && r.measureText(slogan, size).x > textBox.w) size -= 1.0f;
  r.drawText(slogan, textBox, style(size, Color{40, 50, 70, 255}, TextAlign::Left));
}

void AdOverlayView::drawOverlay(engine::Renderer& r, const sdk::AdOverlayState& ad) {
  r.fillRect({0, 0, 1280, 720}, Color{6, 8, 16, 235});
  const bool rewarded = ad.format == sdk::AdFormat::Rewarded;
  const Rect card = kCard;
  paint::gradientRect(r, card, rewarded ? Color{70, 40, 130, 255} : Color{20, 90, 120, 255},
                      rewarded ? Color{20, 10, 50, 255} : Color{10, 30, 50, 255});
  r.strokeRoundedRect(card, 18, Color{255, 255, 255, 60}, 3);
  r.drawText(rewarded ? "Rewarded video" : "Sponsored", {card.x, card.y + 30, card.w, 40},
             style(24, Color{255, 210, 90, 255}));
  r.drawText("Storm Peak Sandals", {card.x, card.y + 90, card.w, 80}, style(54, engine::colors::kWhite));
  r.drawText("Light as air. Tough as stone.", {card.x, card.y + 170, card.w, 40}, style(26, Color{210, 220, 240, 255}));
  // A spinning emblem keeps the ad alive on screen.
  const Vec2 c{card.x + card.w * 0.5f, card.y + 285};
  // Follows the ad's elapsed time at 2 radians per second, so the emblem needs no state of its own
  // and stands still when the countdown does.
  const float turn = static_cast<float>(ad.lengthSeconds - ad.secondsLeft) * 2.0f;
  for (int i = 0; i < 6; ++i) {
    // 1.0472 radians is 60 degrees, which spaces the six dots evenly around the circle.
    const float a = turn + static_cast<float>(i) * 1.0472f;
    // Opacity climbs from 80 to 220 around the ring, within a byte, so the dots look like a trail.
    r.fillCircle(c + Vec2{std::cos(a) * 46.0f, std::sin(a) * 46.0f}, 12,
                 Color{255, 255, 255, static_cast<std::uint8_t>(80 + 28 * i)});
  }
  // Progress and countdown.
  const float done = ad.lengthSeconds > 0
                         ? std::clamp(1.0f - static_cast<float>(ad.secondsLeft / ad.lengthSeconds), 0.0f, 1.0f)
                         : 1.0f;
  const Rect bar{card.x + 60, card.y + card.h - 90, card.w - 120, 14};
  r.fillRoundedRect(bar, 7, Color{255, 255, 255, 40});
  // With 12 of 30 seconds left the fill is 0.6 of the 680 wide bar, or 408. It never gets narrower
  // than 14, twice the corner radius, so the rounded ends keep their shape at the start.
  r.fillRoundedRect({bar.x, bar.y, std::max(14.0f, bar.w * done), bar.h}, 7, Color{255, 200, 60, 255});
  // Rounds up, so 4.2 seconds left reads as 5 and 0 appears only when the time has run out.
  const int left = static_cast<int>(std::ceil(ad.secondsLeft));
  std::string caption;
  if (rewarded) {
    // A rewarded ad's caption follows rewardEarned, while other ads follow closeButton.
    caption = ad.rewardEarned ? "Reward earned! You may close the ad." : "Reward in " + std::to_string(left) + " s";
  } else {
    caption = ad.closeButton ? "You may close the ad." : "Close in " + std::to_string(left) + " s";
  }
  r.drawText(caption, {card.x, card.y + card.h - 66, card.w, 40}, style(24, engine::colors::kWhite));
  if (ad.closeButton) {
    const Rect b = kCloseButton;
    r.fillCircle(b.center(), b.w * 0.5f, Color{0, 0, 0, 200});
    r.strokeCircle(b.center(), b.w * 0.5f, Color{255, 255, 255, 230}, 3);
    const float d = b.w * 0.2f;
    r.drawLine(b.center() - Vec2{d, d}, b.center() + Vec2{d, d}, engine::colors::kWhite, 5);
    r.drawLine(b.center() - Vec2{d, -d}, b.center() + Vec2{d, -d}, engine::colors::kWhite, 5);
  }
}

namespace {

// The presses that answer a dialog: its confirm and its back.
bool confirmsOrGoesBack(const engine::ButtonPress& press) {
  using engine::Key;
  using engine::PadButton;
  // The pad flag tells which of the two button fields to read.
  if (press.pad) {
    return press.padButton == PadButton::A || press.padButton == PadButton::B || press.padButton == PadButton::Start;
  }
  return press.key == Key::Return || press.key == Key::Space || press.key == Key::Escape || press.key == Key::Backspace;
}

}  // namespace

bool AdOverlayView::takePress(const engine::ButtonPress& press, sdk::AdNetwork& network) {
  const std::optional<sdk::AdOverlayState> ad = network.overlay();
  if (!ad) return false;
  // Like the close button: only once the network allows it.
  if (ad->closeButton && confirmsOrGoesBack(press)) network.close();
  // Any press is taken while an ad is up, including the one that just closed it, so that press
  // does not also act on the screen below.
  return true;
}

bool AdOverlayView::handle(const engine::PointerEvent& e, sdk::AdNetwork& network) {
  if (network.overlay()) {
    // Only the release acts; other phases are swallowed. The button lies above and to the right of
    // the card, so one release cannot hit both.
    if (e.phase == engine::PointerPhase::Up) {
      if (kCloseButton.contains(e.position)) {
        network.close();
      } else if (kCard.contains(e.position)) {
        network.tapOverlay();
      }
    }
    // Forgets a press begun on a banner before the ad appeared, so its release after the ad has
    // gone does not count as a tap.
    bannerPointer_.reset();
    return true;
  }
  for (const sdk::BannerState& b : network.visibleBanners()) {
    if (!bannerRect(b).contains(e.position)) continue;
    if (e.phase == engine::PointerPhase::Down) bannerPointer_ = e.id;
    // A tap needs a press and a release on a banner by the same pointer: pressing with pointer 1
    // and releasing with pointer 2 does nothing.
    if (e.phase == engine::PointerPhase::Up && bannerPointer_ == e.id) {
      bannerPointer_.reset();
      network.tapBanner();
    }
    return true;
  }
  return false;
}

}  // namespace frontend
