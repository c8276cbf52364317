/*
 * Drives toggles, sliders and a pager through simulated taps and swipes on a headless app, then
 * checks their values, the changes they report and the shapes they draw. Input goes in at canvas
 * coordinates or by object name and reaches the widgets through the fixture's canvas. Callbacks
 * append to local vectors, so one comparison covers both the order of reports and the absence of
 * extra ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ui_page_view.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_tap.h"
#include "engine/ui/ui_toggle.h"
#include "test_ui_fixture.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

class UiControls : public ui_test::UiTest {};

TEST_F(UiControls, AToggleFlipsOnEveryTapAndReportsEachNewState) {
  engine::UiToggle& music = child(*canvas, "Music", {100, 100, 300, 60}).addComponent<engine::UiToggle>(true);
  std::vector<bool> reported;
  music.onValueChanged.add([&](bool on) { reported.push_back(on); });

  EXPECT_TRUE(engine::tapButton(app, "Music"));
  EXPECT_FALSE(music.isOn());
  EXPECT_TRUE(engine::tapButton(app, "Music"));
  EXPECT_TRUE(music.isOn());
  music.setOn(true);          // no change: nothing reported
  music.setOn(false, false);  // set from stored settings: silent
  EXPECT_EQ(reported, (std::vector<bool>{false, true}));

  // A tap on a control that is not interactable returns false and leaves its state alone.
  music.setInteractable(false);
  EXPECT_FALSE(engine::tapButton(app, "Music"));
  EXPECT_FALSE(music.isOn());
}

TEST_F(UiControls, ASliderTakesTheValueUnderTheFingerAndFollowsADrag) {
  // 440 wide and 40 high: the knob's centre travels from x 120 to 520.
  engine::UiSlider& volume = child(*canvas, "Volume", {100, 100, 440, 40}).addComponent<engine::UiSlider>(1.0f);
  std::vector<float> reported;
  volume.onValueChanged.add([&](float v) { reported.push_back(v); });

  struct Case {
    float x;
    float value;
  };
  // The value is (x - 120) / 400, held within 0 and 1: x 420 gives 300 / 400 = 0.75, and x 105,
  // left of the travel, gives 0.
  const Case taps[] = {{320, 0.5f}, {120, 0.0f}, {105, 0.0f}, {520, 1.0f}, {420, 0.75f}};
  for (const Case& c : taps) {
    SCOPED_TRACE(c.x);
    engine::tapAt(app, {c.x, 120});
    EXPECT_FLOAT_EQ(volume.value(), c.value);
  }
  EXPECT_EQ(reported, (std::vector<float>{0.5f, 0.0f, 1.0f, 0.75f}));  // 105 changed nothing

  engine::swipe(app, {420, 120}, {220, 120});
  EXPECT_FLOAT_EQ(volume.value(), 0.25f);
  // Dragging far beyond the end stays at the end.
  engine::swipe(app, {220, 120}, {1200, 120});
  EXPECT_FLOAT_EQ(volume.value(), 1.0f);

  volume.setInteractable(false);
  engine::tapAt(app, {120, 120});
  EXPECT_FLOAT_EQ(volume.value(), 1.0f);
  // Code can still set a slider that ignores input, and the value is clamped to the range: -3
  // becomes 0.
  volume.setValue(-3.0f, false);
  EXPECT_FLOAT_EQ(volume.value(), 0.0f);
}

TEST_F(UiControls, ASliderInsideAPagerKeepsItsDragAndTheRestOfThePageStillPages) {
  engine::UiPageView& pager = child(*canvas, "Pager", {0, 0, 1280, 720}).addComponent<engine::UiPageView>();
  engine::GameObject& first = pager.addPage();
  pager.addPage();
  pager.setPage(0, true);
  engine::UiSlider& slider = child(first, "Volume", {100, 100, 440, 40}).addComponent<engine::UiSlider>(0.0f);

  // The swipe starts on the slider, so it moves the knob halfway, 200 of 400, and the pager does
  // not scroll at all.
  engine::swipe(app, {120, 120}, {320, 120});
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  EXPECT_EQ(pager.getCurrentPageIndex(), 0);
  EXPECT_FLOAT_EQ(pager.scrollPosition(), 0.0f);

  engine::swipe(app, {1000, 500}, {200, 500});  // below the slider
  EXPECT_EQ(pager.getCurrentPageIndex(), 1);
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
}

TEST_F(UiControls, ControlsDrawTheirState) {
  child(*canvas, "Sound", {0, 0, 300, 60}).addComponent<engine::UiToggle>(false);
  child(*canvas, "Volume", {0, 100, 440, 40}).addComponent<engine::UiSlider>(0.0f);
  app.stepFrame();
  // Toggle: button, track, knob. Slider at 0: track and knob, no fill.
  EXPECT_EQ(renderer().count(engine::DrawKind::FillRoundedRect), 3u);
  EXPECT_EQ(renderer().count(engine::DrawKind::FillCircle), 2u);
  // The toggle was created first and draws first, so index 2 is its knob, after button and track.
  const engine::DrawCall& knob = renderer().calls()[2];
  ASSERT_EQ(knob.kind, engine::DrawKind::FillCircle);
  EXPECT_LT(knob.rect.center().x, 250.0f);  // off: knob at the left of the track
}

}  // namespace
