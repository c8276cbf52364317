// The SDL renderer off screen: clips, text measured as drawn, named
// textures painted by the art provider (known names, unknown ones warned
// about once), and the quality presets.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/log_capture.h"
#include "frame_probe.h"
#include "frontend/art_textures.h"
#include "frontend/quality.h"
#include "frontend/sdl_renderer.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Rect;

// Told apart from the pure black that fills the side areas of a wide screen, and its red of 10
// stays far below the 128 that counts as text.
constexpr Color kClear{10, 12, 30, 255};
constexpr Color kRed{220, 30, 30, 255};

// Members are destroyed in reverse order, so the renderer, which is handed a pointer to `art`,
// goes before it. Keep `art` declared above `renderer`.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    app = std::make_unique<engine::App>(options);
    renderer = SdlRenderer::createOffscreen();
    // A fatal failure here keeps the test body from running, so the tests use the renderer without
    // checking it again.
    ASSERT_NE(renderer, nullptr);
    renderer->setTextureProvider(&art);
  }

  // Call it after endFrame, so that the capture holds the finished frame.
  testing::FrameProbe frame() { return testing::FrameProbe(renderer->captureFrame()); }

  test_support::TempDir dir;
  std::unique_ptr<engine::App> app;
  ArtTextures art;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(RendererTest, ClipsNestAndAnEmptyClipDrawsNothing) {
  renderer->beginFrame(kClear);
  renderer->pushClip({100, 100, 200, 200});
  renderer->pushClip({200, 150, 400, 400});  // effective: 200..300 x 150..300
  renderer->fillRect({0, 0, 1280, 720}, kRed);
  renderer->popClip();
  // Pushed while the outer clip still holds. If a zero-sized clip were taken for no clip, the
  // green fill would spread over the outer clip or the whole canvas.
  renderer->pushClip({900, 500, 0, 0});
  renderer->fillRect({0, 0, 1280, 720}, Color{0, 255, 0, 255});
  renderer->popClip();
  renderer->popClip();
  renderer->endFrame();
  testing::FrameProbe f = frame();
  EXPECT_EQ(f.at(250, 200), kRed);
  EXPECT_EQ(f.at(150, 200), kClear);  // inside the outer clip only
  // Inside the outer clip (y from 100) but above the inner one, which starts at 150.
  EXPECT_EQ(f.at(250, 120), kClear);
  // The inner clip alone would reach x = 600; the outer one ends it at 300.
  EXPECT_EQ(f.at(305, 200), kClear);
  // A fraction of exactly 1 means that no pixel looked at comes within 10 of the green.
  EXPECT_EQ(f.differing({0, 0, 1280, 720}, Color{0, 255, 0, 255}, 10), 1.0f);
}

// Off screen at a phone's 19.5:9: the canvas is letter-boxed into the
// middle with black side areas, what is drawn left of the canvas lands in
// the left area, and the screenshot is the whole screen.
TEST_F(RendererTest, AWidePhoneScreenLetterBoxesTheCanvasAndDrawsInTheSideAreas) {
  // The height sets the scale: 780 / 720 = 1.083 is less than 1688 / 1280 = 1.319, so the spare
  // room is at the sides.
  auto phone = SdlRenderer::createOffscreen(1688, 780);
  ASSERT_NE(phone, nullptr);
  phone->beginFrame(kClear);
  phone->fillRect({0, 0, 1280, 720}, kRed);
  phone->fillCircle({-70, 600}, 40, Color{0, 255, 0, 255});  // in the left side area
  phone->endFrame();
  testing::FrameProbe f(phone->captureFrame());
  ASSERT_EQ(f.width(), 1688);
  ASSERT_EQ(f.height(), 780);
  // scale 780 / 720, side areas (1688 - 1280 * scale) / 2 = 150.7 px wide
  EXPECT_EQ(f.at(844, 390), kRed);
  EXPECT_EQ(f.at(155, 10), kRed);
  // Black although the frame was cleared to kClear: the clear colour does not reach the side
  // areas.
  EXPECT_EQ(f.at(145, 10), (Color{0, 0, 0, 255}));
  // The canvas ends at 150.7 + 1386.7 = 1537.3, so this is just past its right edge.
  EXPECT_EQ(f.at(1540, 10), (Color{0, 0, 0, 255}));
  // The circle's centre: x is 150.7 - 70 * 1.083 = 74.8, y is 600 * 1.083 = 650.
  EXPECT_EQ(f.at(151 - 76, 650), (Color{0, 255, 0, 255}));
}

TEST_F(RendererTest, TextIsDrawnWhereItsMeasureSays) {
  const std::string text = "Round 1";
  const float size = 64;
  const engine::Vec2 measured = renderer->measureText(text, size);
  // The tolerance below is a share of this width, so a measure near zero has to fail here first.
  ASSERT_GT(measured.x, 100.0f);
  renderer->beginFrame(kClear);
  engine::TextStyle style;
  style.size = size;
  style.color = engine::colors::kWhite;
  // The box spans the whole canvas width, which puts the centre of centred text at x = 640.
  renderer->drawText(text, {0, 300, 1280, 120}, style);
  renderer->endFrame();
  testing::FrameProbe f = frame();
  int left = 1280;
  // Stays -1 when no pixel is bright enough, which the assertion after the scan reports.
  int right = -1;
  for (int y = 300; y < 420; ++y) {
    for (int x = 0; x < 1280; ++x) {
      // White text on the dark clear colour: pixels covered by less than about half are left out,
      // so soft glyph edges do not widen the span.
      if (f.at(x, y).r > 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(right, 0) << "no text drawn";
  // Centred, and as wide as measured (glyph bearings aside).
  EXPECT_NEAR((left + right) / 2.0f, 640.0f, 6.0f);
  EXPECT_NEAR(static_cast<float>(right - left), measured.x, measured.x * 0.06f);
}

TEST_F(RendererTest, ArtKnowsTheGamesTextureNames) {
  struct Case {
    std::string name;
    bool known;
  };
  const std::vector<Case> cases = {
      {"portrait_small_1", true},
      {"portrait_big_8", true},
      {"portrait_small_kaito", true},
      {"portrait_big_brann", true},
      {"stage_1", true},
      {"stage_4", true},
      {"star_on", true},
      {"star_off", true},
      {"lock", true},
      {"check", true},
      {"upgrade_mark", true},
      {"coin", true},
      {"gem", true},
      {"GUI/buy/item_3", true},
      {"portrait_small_9", false},
      {"stage_0", false},
      {"portrait_big_nobody", false},
      {"GUI/buy/item_x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asking for the size is enough to tell whether a name is known; no frame is begun.
    EXPECT_EQ(renderer->textureSize(c.name).has_value(), c.known);
  }
}

TEST_F(RendererTest, PaintedTexturesShowAndUnknownNamesWarnOnce) {
  // Set up before any drawing so that it catches the warning from the first unknown name.
  engine::LogCapture log;
  renderer->beginFrame(kClear);
  renderer->drawTexture("portrait_big_2", {100, 100, 320, 400});
  renderer->drawTexture("stage_3", {600, 100, 320, 180});
  renderer->drawTexture("star_on", {600, 400, 64, 64});
  renderer->drawTexture("no_such_picture", {900, 400, 64, 64});
  // The same name at another place: it must again draw nothing, and add no second warning.
  renderer->drawTexture("no_such_picture", {900, 500, 64, 64});
  renderer->endFrame();
  testing::FrameProbe f = frame();
  EXPECT_GT(f.differing({100, 100, 320, 400}, kClear), 0.9f);
  EXPECT_GT(f.differing({600, 100, 320, 180}, kClear), 0.9f);
  EXPECT_TRUE(f.contains({600, 400, 64, 64}, Color{255, 196, 40, 255}, 30));  // a gold star
  // One strip, y 400 to 564, covers both places where the unknown picture was asked for.
  EXPECT_EQ(f.differing({900, 400, 64, 164}, kClear), 0.0f);
  EXPECT_EQ(log.count(engine::LogLevel::Warning, "Renderer: no texture named \"no_such_picture\""), 1u);
}

TEST_F(RendererTest, FastestDrawsHardEdgesAndFantasticSmoothsThem) {
  // The quality is set before the frame begins and stays set on the renderer until the next call,
  // so each call names its own.
  auto edgeShades = [&](Quality q) {
    renderer->setQualityOverride(q);
    renderer->beginFrame(engine::colors::kBlack);
    renderer->fillCircle({640, 360}, 200, engine::colors::kWhite);
    renderer->endFrame();
    return frame().shadesAtDiscEdge();
  };
  EXPECT_EQ(qualityFromName(" Fastest "), Quality::Fastest);
  EXPECT_EQ(qualityFromName("Fantastic"), Quality::Fantastic);
  // A name other than those two can still map to a preset: "Good" gives Simple.
  EXPECT_EQ(qualityFromName("Good"), Quality::Simple);
  // White on black with a hard edge leaves only the two extremes, so no shade in between is
  // counted.
  EXPECT_EQ(edgeShades(Quality::Fastest), 0u);
  EXPECT_GT(edgeShades(Quality::Fantastic), 0u);
}

}  // namespace
}  // namespace frontend
