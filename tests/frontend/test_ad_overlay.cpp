// The ad overlay in the window: a full-screen ad takes every tap and every
// key and pad press, shows its countdown, and its close button (or a
// confirm or back press) closes it only once the network allows;
// a tap on the card leaves for the advertiser; banners take taps on
// themselves only.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/null_renderer.h"
#include "engine/random.h"
#include "frontend/ad_overlay_view.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/ad_request.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"

namespace frontend {
namespace {

constexpr std::int64_t kMs = 1000;

class AdOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::AdNetworkConfig config;
    config.defaults = {10, 0, 1.0};
    config.interstitialSeconds = 5.0;
    network = sdk::AdNetwork::create(config, engine::Random(3, 1), [this] { return now; });
    network->initialize("app");
  }
  void TearDown() override { network->stop(); }
  void at(std::int64_t ms) {
    now = ms * kMs;
    network->deliverUntil(now);
  }
  engine::PointerEvent up(engine::Vec2 p) { return {engine::PointerPhase::Up, 1, p}; }
  engine::PointerEvent down(engine::Vec2 p) { return {engine::PointerPhase::Down, 1, p}; }
  std::string drawnTexts() {
    engine::NullRenderer r;
    r.beginFrame(engine::colors::kBlack);
    AdOverlayView::draw(r, *network);
    std::string all;
    for (const auto& c : r.calls()) {
      if (c.kind == engine::DrawKind::Text) all += c.text + "|";
    }
    return all;
  }

  std::int64_t now = 0;
  std::shared_ptr<sdk::AdNetwork> network;
  AdOverlayView view;
};

TEST_F(AdOverlayTest, FullScreenAdTakesTapsAndClosesOnlyWhenAllowed) {
  auto ad = network->createInterstitial("inter");
  ad->load(sdk::AdRequest::Builder().build());
  at(0);
  at(20);
  ASSERT_TRUE(ad->isLoaded());
  EXPECT_FALSE(view.handle(down({640, 360}), *network));  // nothing up: the game gets it
  ad->show();                                             // at 20 ms
  at(1020);                                               // one second in: four to go
  ASSERT_TRUE(network->overlay().has_value());
  EXPECT_NE(drawnTexts().find("Close in 4 s"), std::string::npos) << drawnTexts();

  const engine::Vec2 close = AdOverlayView::kCloseButton.center();
  EXPECT_TRUE(view.handle(down(close), *network));  // swallowed
  EXPECT_TRUE(view.handle(up(close), *network));
  EXPECT_TRUE(network->overlay().has_value());       // too early to close
  EXPECT_TRUE(view.handle(up({5, 700}), *network));  // outside the card: swallowed too

  at(5020);
  ASSERT_TRUE(network->overlay()->closeButton);
  EXPECT_NE(drawnTexts().find("You may close the ad."), std::string::npos);
  EXPECT_TRUE(view.handle(up(close), *network));
  at(5021);
  EXPECT_FALSE(network->overlay().has_value());
}

TEST_F(AdOverlayTest, KeysAndPadsCloseAFullScreenAdOnceAllowedAndNeverReachTheGame) {
  auto ad = network->createInterstitial("inter");
  auto showAt = [&](std::int64_t ms) {
    ad->load(sdk::AdRequest::Builder().build());
    at(ms);
    at(ms + 20);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    at(ms + 40);
    ASSERT_TRUE(network->overlay().has_value());
  };
  struct Case {
    const char* name;
    engine::Key key;  // Key::Unknown: the pad button
    engine::PadButton pad;
  };
  const Case cases[] = {
      {"Return", engine::Key::Return, engine::PadButton::Count},
      {"Space", engine::Key::Space, engine::PadButton::Count},
      {"Escape", engine::Key::Escape, engine::PadButton::Count},
      {"Backspace", engine::Key::Backspace, engine::PadButton::Count},
      {"Pad A", engine::Key::Unknown, engine::PadButton::A},
      {"Pad B", engine::Key::Unknown, engine::PadButton::B},
      {"Pad Start", engine::Key::Unknown, engine::PadButton::Start},
  };
  std::int64_t t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Input input;
    input.setPressTaker([this](const engine::ButtonPress& p) { return AdOverlayView::takePress(p, *network); });
    auto press = [&] {
      if (c.key != engine::Key::Unknown) {
        input.keyDown(c.key);
        input.keyUp(c.key);
      } else {
        input.padDown(c.pad);
        input.padUp(c.pad);
      }
    };
    auto presses = [&] { return c.key != engine::Key::Unknown ? input.pressCount(c.key) : input.padPressCount(c.pad); };
    showAt(t);
    // Too early: taken, the ad stays, the game never saw the press.
    press();
    at(t + 1000);
    EXPECT_TRUE(network->overlay().has_value());
    // Any other key is taken too.
    input.keyDown(engine::Key::Left);
    EXPECT_EQ(input.pressCount(engine::Key::Left), 0u);
    EXPECT_FALSE(input.isKeyDown(engine::Key::Left));
    input.keyUp(engine::Key::Left);
    at(t + 5100);
    ASSERT_TRUE(network->overlay()->closeButton);
    press();
    at(t + 5101);
    EXPECT_FALSE(network->overlay().has_value());
    EXPECT_EQ(presses(), 0u);
    // The ad gone, the same press is the game's again.
    press();
    EXPECT_EQ(presses(), 1u);
    t += 10000;
  }
}

TEST_F(AdOverlayTest, BannersTakeOnlyTapsOnThemselves) {
  auto banner = network->createBannerView("banner", sdk::AdSize::Banner, sdk::AdPosition::Bottom);
  banner->load(sdk::AdRequest::Builder().build());
  at(0);
  at(20);
  banner->show();
  at(40);
  const auto visible = network->visibleBanners();
  ASSERT_EQ(visible.size(), 1u);
  const engine::Rect box = AdOverlayView::bannerRect(visible[0]);
  EXPECT_FLOAT_EQ(box.y + box.h, 720.0f);
  EXPECT_FALSE(view.handle(down({640, 100}), *network));
  EXPECT_TRUE(view.handle(down(box.center()), *network));
  EXPECT_TRUE(view.handle(up(box.center()), *network));
}

TEST_F(AdOverlayTest, ADialogsDimmingCoversTheBannerToo) {
  auto banner = network->createBannerView("banner", sdk::AdSize::Banner, sdk::AdPosition::Bottom);
  banner->load(sdk::AdRequest::Builder().build());
  at(0);
  at(20);
  banner->show();
  at(40);
  const engine::Rect box = AdOverlayView::bannerRect(network->visibleBanners().at(0));
  for (const bool dimmed : {false, true}) {
    engine::NullRenderer r;
    r.beginFrame(engine::colors::kBlack);
    AdOverlayView::draw(r, *network, dimmed);
    // The dimming is the last thing drawn over the banner.
    const engine::DrawCall& last = r.calls().back();
    const bool dims = last.kind == engine::DrawKind::FillRect && last.color == AdOverlayView::kDialogDim &&
                      last.rect.x == box.x && last.rect.y == box.y && last.rect.w == box.w && last.rect.h == box.h;
    EXPECT_EQ(dims, dimmed);
  }
}

}  // namespace
}  // namespace frontend
