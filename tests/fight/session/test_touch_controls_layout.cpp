// Where the touch controls sit on phones and tablets of several shapes, and
// how the stick turns a finger's angle into one of eight directions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fight/session/touch_controls.h"
#include "fight/session/touch_controls_layout.h"

namespace {

using fight::TouchControlsLayout;

struct Shape {
  const char* name;
  int width, height;
  float pixelsPerMm;  // 0: unknown
  // On a screen wider than the stage, how far into the stage (share of its
  // width, from each side) a control may reach; 1 where nothing is asked.
  float stageShare;
};

TEST(TouchControlsLayoutTest, ThumbSizedInTheThumbZonesAndClearOfTheStageOnWidePhones) {
  const Shape shapes[] = {
      {"19.5:9 phone", 1688, 780, 0, 0.08f},
      {"19.5:9 phone at 460 ppi", 2532, 1170, 18.1f, 0.08f},
      {"16:9", 1280, 720, 0, 1},
      {"16:9 at 400 ppi", 1920, 1080, 15.7f, 1},
      {"4:3 tablet", 1024, 768, 0, 1},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const TouchControlsLayout l = TouchControlsLayout::compute(s.width, s.height, s.pixelsPerMm);
    EXPECT_NEAR(l.screen.w / l.unitsPerPixel, s.width, 0.5f);
    EXPECT_NEAR(l.screen.h / l.unitsPerPixel, s.height, 0.5f);

    std::vector<TouchControlsLayout::Disc> all(l.buttons.begin(), l.buttons.end());
    all.push_back(l.stick);
    const float thumbPixels = std::max(0.13f * s.height, 9.0f * s.pixelsPerMm);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const engine::Rect box = all[i].box();
      SCOPED_TRACE(i);
      // Big enough for a thumb, wholly on the screen, in its lower half.
      EXPECT_GE(2 * all[i].radius / l.unitsPerPixel, thumbPixels - 0.5f);
      EXPECT_GE(box.x, l.screen.x);
      EXPECT_LE(box.x + box.w, l.screen.x + l.screen.w + 0.01f);
      EXPECT_LE(box.y + box.h, l.screen.y + l.screen.h + 0.01f);
      EXPECT_GT(all[i].centre.y, l.screen.y + l.screen.h * 0.5f);
      // Clear of the others.
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        const float d = std::hypot(all[i].centre.x - all[j].centre.x, all[i].centre.y - all[j].centre.y);
        EXPECT_GT(d, all[i].radius + all[j].radius) << "overlaps " << j;
      }
    }
    // The stick under the left thumb, the buttons under the right.
    const float third = l.screen.x + l.screen.w / 3;
    EXPECT_LT(l.stick.centre.x, third);
    for (const auto& b : l.buttons) EXPECT_GT(b.centre.x, l.screen.x + 2 * l.screen.w / 3);
    // On a wide phone the controls stand beside the stage.
    const engine::Rect stick = l.stick.box();
    EXPECT_LE(stick.x + stick.w, 1280.0f * s.stageShare + 0.01f);
    for (const auto& b : l.buttons) EXPECT_GE(b.box().x, 1280.0f * (1 - s.stageShare) - 0.01f);
  }
}

TEST(TouchControlsLayoutTest, WidePhonesPutMostOfTheControlsInTheSideAreas) {
  const TouchControlsLayout l = TouchControlsLayout::compute(1688, 780);
  EXPECT_LT(l.screen.x, -130.0f);  // about 140 canvas units of side area each way
  EXPECT_LT(l.stick.centre.x, 0.0f);
  int outside = 0;
  for (const auto& b : l.buttons) outside += b.centre.x > 1280.0f;
  EXPECT_GE(outside, 2);
}

struct Pointing {
  const char* what;
  engine::Vec2 offset;  // canvas units from the centre, y down
  engine::Vec2 direction;
};

TEST(TouchStickTest, TheAngleChoosesOneOfEightDirections) {
  constexpr float r = 100.0f;
  const Pointing cases[] = {
      {"forward", {80, 0}, {1, 0}},
      {"up", {0, -80}, {0, 1}},
      {"back", {-80, 0}, {-1, 0}},
      {"down", {0, 80}, {0, -1}},
      {"down-back (crouch block)", {-60, 60}, {-1, -1}},
      {"down-forward", {60, 60}, {1, -1}},
      {"up-back", {-60, -60}, {-1, 1}},
      {"up-forward", {60, -60}, {1, 1}},
      {"past the rim keeps its angle", {-400, 390}, {-1, -1}},
      {"20 degrees below forward is forward", {80, 29}, {1, 0}},
      {"25 degrees below forward is down-forward", {80, 37}, {1, -1}},
      {"in the dead zone", {20, -20}, {0, 0}},
      {"the centre", {0, 0}, {0, 0}},
  };
  for (const Pointing& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fight::TouchStick::directionOf(c.offset, r), c.direction);
  }
}

}  // namespace
