/*
 * Checks where UI objects end up on the 1280x720 canvas, from single anchored rectangles to layout
 * groups and the rectangles actually drawn. Most tests build objects below the fixture's canvas,
 * change their RectTransform or group settings and compare the resulting canvas rectangle with a
 * tolerance for float rounding. The drawing tests step the app and read the calls kept by the null
 * renderer, so they also cover the order of layout and drawing within a frame. The table-driven
 * tests create new objects for each case, which keeps settings from leaking into the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/null_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_panel.h"
#include "test_ui_fixture.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using ui_test::rectNear;

// `setUp` receives a new RectTransform with default settings, and `expected` is the resulting
// rectangle in canvas coordinates.
struct LayoutCase {
  const char* name;
  std::function<void(RectTransform&)> setUp;
  Rect expected;
};

class UiLayout : public ui_test::UiTest {};

TEST_F(UiLayout, AnchorsOffsetsPivotAndScaleOnTheCanvas) {
  const LayoutCase cases[] = {
      {"default stretches over the parent", [](RectTransform&) {}, {0, 0, 1280, 720}},
      {"stretch with a margin", [](RectTransform& rt) { rt.stretch(10); }, {10, 10, 1260, 700}},
      {"centred fixed size",
       [](RectTransform& rt) {
         // The given point serves as both anchor and pivot: the centre 640,360 less half of
         // 200x100 gives the corner 540,310.
         rt.place({0.5f, 0.5f}, {200, 100});
       },
       {540, 310, 200, 100}},
      {"top-left, moved right and down",
       [](RectTransform& rt) {
         rt.place({0, 0}, {100, 50}, {20, 30});
       },
       {20, 30, 100, 50}},
      {"bottom-right corner, moved inwards",
       [](RectTransform& rt) {
         // Anchor and pivot are both the bottom-right corner, so x is 1280 - 10 - 100 = 1170 and y
         // is 720 - 10 - 50 = 660.
         rt.place({1, 1}, {100, 50}, {-10, -10});
       },
       {1170, 660, 100, 50}},
      {"horizontal band stretched with a size delta",
       [](RectTransform& rt) {
         // On a stretched axis the size delta is added to the anchor span: 1280 - 40 = 1240 wide.
         // The vertical anchors coincide, so 80 is the full height, centred on y 360.
         rt.setAnchors({0, 0.5f}, {1, 0.5f}).setSizeDelta({-40, 80});
       },
       {20, 320, 1240, 80}},
      {"corner offsets inside an anchor box",
       [](RectTransform& rt) {
         // The anchor box is 320..960 x 180..540. The first offset moves its top-left corner to
         // 330,200 and the second its bottom-right to 930,500, which leaves 600x300.
         rt.setAnchors({0.25f, 0.25f}, {0.75f, 0.75f}).setOffsets({10, 20}, {-30, -40});
       },
       {330, 200, 600, 300}},
      {"scale keeps the pivot in place",
       [](RectTransform& rt) {
         // The pivot stays at 640,360 while the size doubles to 200x200, so the corner moves out
         // to 540,260.
         rt.place({0.5f, 0.5f}, {100, 100}).setLocalScale({2, 2});
       },
       {540, 260, 200, 200}},
      {"scale around a top-left pivot",
       [](RectTransform& rt) {
         rt.place({0, 0}, {100, 100}, {50, 50}).setLocalScale({0.5f, 2});
       },
       {50, 50, 50, 200}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& object = canvas->createChild(c.name);
    RectTransform& rt = RectTransform::of(object);
    c.setUp(rt);
    EXPECT_TRUE(ui_test::rectNear(rt.worldRect(), c.expected));
    object.destroy();
  }
}

TEST_F(UiLayout, ChildrenLayOutInsideTheirParentsScaledRectangle) {
  // Parent at 100,100 sized 400x200, scaled by half around its top-left.
  engine::GameObject& parent = ui_test::at(canvas->createChild("Parent"), {100, 100, 400, 200});
  // The parent was placed with a top-left pivot, so scaling leaves its corner at 100,100.
  RectTransform::of(parent).setLocalScale({0.5f, 0.5f});
  ASSERT_TRUE(ui_test::rectNear(RectTransform::of(parent).worldRect(), Rect{100, 100, 200, 100}));

  // The right half of the parent, less 10 unscaled pixels on its left.
  engine::GameObject& half = parent.createChild("Half");
  // Offsets are in the parent's unscaled units: the half spans 200..400, and 10 off its left
  // leaves 190. Scaled by 0.5 that is 95 wide, starting at 100 + 210 / 2 = 205.
  RectTransform::of(half).setAnchors({0.5f, 0}, {1, 1}).setOffsets({10, 0}, {0, 0});
  EXPECT_TRUE(ui_test::rectNear(RectTransform::of(half).worldRect(), Rect{205, 100, 95, 100}));
  EXPECT_EQ(RectTransform::of(half).size(), (Vec2{190, 200}));

  // An object without a RectTransform fills its parent, and so do its
  // children's anchors.
  engine::GameObject& plain = half.createChild("Plain");
  engine::GameObject& leaf = ui_test::at(plain.createChild("Leaf"), {10, 10, 20, 20});
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(plain), Rect{205, 100, 95, 100}));
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(leaf), Rect{210, 105, 10, 10}));
  // The parent's scale reaches the leaf through the object that has no RectTransform of its own.
  EXPECT_EQ(engine::uiPlacement(leaf).scale, (Vec2{0.5f, 0.5f}));

  // Moving the parent moves the whole subtree.
  RectTransform::of(parent).setAnchoredPosition({300, 100});
  // The leaf was not touched; its x goes from 210 to 410 because the parent moved by 200.
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(leaf), Rect{410, 105, 10, 10}));
}

TEST_F(UiLayout, OffsetsAndPositionDescribeTheSameRectangleWhateverThePivot) {
  const Vec2 pivots[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {0.2f, 0.7f}};
  for (Vec2 pivot : pivots) {
    SCOPED_TRACE(testing::Message() << "pivot " << pivot.x << "," << pivot.y);
    engine::GameObject& object = canvas->createChild("Item");
    RectTransform& rt = RectTransform::of(object);
    // The box's corners plus the offsets give 140..728 x 136..664, with no pivot in the sum. The
    // pivot may change the stored position, but neither the rectangle nor the offsets read back.
    rt.setAnchors({0.1f, 0.2f}, {0.6f, 0.9f}).setPivot(pivot).setOffsets({12, -8}, {-40, 16});
    EXPECT_NEAR(rt.offsetMin().x, 12, 1e-3);
    EXPECT_NEAR(rt.offsetMin().y, -8, 1e-3);
    EXPECT_NEAR(rt.offsetMax().x, -40, 1e-3);
    EXPECT_NEAR(rt.offsetMax().y, 16, 1e-3);
    // Anchor box 128..768 x 144..648.
    EXPECT_TRUE(ui_test::rectNear(rt.worldRect(), Rect{140, 136, 588, 528}));
    object.destroy();
  }
}

TEST_F(UiLayout, ARootCanvasSpansTheReferenceCanvasWhateverItsOwnRectangle) {
  engine::GameObject& other = app.createObject("Overlay");
  other.addComponent<engine::UiCanvas>();
  // Deliberately unlike the full canvas, so the check below fails if a root canvas used its own
  // placement.
  RectTransform::of(other).place({0, 0}, {10, 10}, {500, 500});
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(other), Rect{0, 0, 1280, 720}));
  // A nested canvas is laid out like any child.
  engine::GameObject& nested = ui_test::at(other.createChild("Nested"), {100, 50, 300, 200});
  nested.addComponent<engine::UiCanvas>();
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(nested), Rect{100, 50, 300, 200}));
}

using engine::UiLayoutDirection;
using engine::UiLayoutGroup;

struct GroupCase {
  const char* name;
  UiLayoutDirection direction;
  bool centered;
  int children;
  int hidden;                  // index of a child made inactive, or -1
  std::vector<Rect> expected;  // active children's canvas rectangles, in order
  // Covers the active cells, the spacing between them and the padding on both sides: three cells
  // in a row give 300 + 20 + 10 = 330 wide and 50 + 10 = 60 high.
  Vec2 contentSize;
};

// The container lies at (100, 100), 500x300; cells 100x50, spacing 10,
// padding 5.
TEST_F(UiLayout, LayoutGroupsPlaceActiveChildrenInRowsColumnsAndGrids) {
  // A row starts at 100 + 5 = 105 and advances by 110; across, it is centred at y 100 + (300 - 50)
  // / 2 = 225. Centring along the row puts its 320 pixels at 100 + 90 = 190. In the grid, four
  // cells take 430 of the 490 pixels inside the padding and a fifth would not fit, so it starts at
  // 100 + 35 = 135 and wraps. The short last row keeps the left edge of the first.
  const GroupCase cases[] = {
      {"row from the padding",
       UiLayoutDirection::Horizontal,
       false,
       3,
       -1,
       {{105, 225, 100, 50}, {215, 225, 100, 50}, {325, 225, 100, 50}},
       {330, 60}},
      {"centred row",
       UiLayoutDirection::Horizontal,
       true,
       3,
       -1,
       {{190, 225, 100, 50}, {300, 225, 100, 50}, {410, 225, 100, 50}},
       {330, 60}},
      {"a hidden child leaves no gap",
       UiLayoutDirection::Horizontal,
       false,
       3,
       1,
       {{105, 225, 100, 50}, {215, 225, 100, 50}},
       {220, 60}},
      {"column",
       UiLayoutDirection::Vertical,
       false,
       3,
       -1,
       {{300, 105, 100, 50}, {300, 165, 100, 50}, {300, 225, 100, 50}},
       {110, 180}},
      {"grid of four columns, centred across",
       UiLayoutDirection::Grid,
       false,
       5,
       -1,
       {{135, 105, 100, 50}, {245, 105, 100, 50}, {355, 105, 100, 50}, {465, 105, 100, 50}, {135, 165, 100, 50}},
       {440, 120}},
      {"grid with fewer items than columns",
       UiLayoutDirection::Grid,
       false,
       2,
       -1,
       {{245, 105, 100, 50}, {355, 105, 100, 50}},
       {220, 60}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& box = ui_test::at(canvas->createChild("Box"), {100, 100, 500, 300});
    UiLayoutGroup& group = box.addComponent<UiLayoutGroup>(c.direction, Vec2{100, 50}, 10.0f, 5.0f);
    group.setCentered(c.centered);
    std::vector<engine::GameObject*> items;
    for (int i = 0; i < c.children; ++i) items.push_back(&box.createChild("Item" + std::to_string(i)));
    if (c.hidden >= 0) items[static_cast<std::size_t>(c.hidden)]->setActive(false);
    // Called directly, so the placement can be checked without stepping a frame.
    group.layout();
    // Counts active children only, as `expected` has no entry for the hidden one, while `i` runs
    // over all of them.
    std::size_t next = 0;
    for (int i = 0; i < c.children; ++i) {
      if (i == c.hidden) continue;
      ASSERT_LT(next, c.expected.size());
      EXPECT_TRUE(rectNear(engine::uiRect(*items[static_cast<std::size_t>(i)]), c.expected[next++]));
    }
    // Catches a table row that lists more rectangles than there are active children.
    EXPECT_EQ(next, c.expected.size());
    EXPECT_EQ(group.contentSize(), c.contentSize);
    box.destroy();
  }
}

TEST_F(UiLayout, ALayoutGroupPlacesChildrenAddedDuringAFrameBeforeTheyAreDrawn) {
  engine::GameObject& box = ui_test::at(canvas->createChild("Levels"), {0, 0, 400, 100});
  box.addComponent<UiLayoutGroup>(UiLayoutDirection::Horizontal, Vec2{100, 100}, 0.0f);
  // Runs one frame with the group still empty, so the children below arrive after it has already
  // been through a frame.
  app.stepFrame();
  engine::GameObject& late = box.createChild("Late");
  box.createChild("Later").addComponent<engine::UiPanel>(engine::Color{1, 2, 3, 255});
  // A new child has default stretch anchors and so covers the whole box until the group places it.
  EXPECT_TRUE(rectNear(engine::uiRect(late), {0, 0, 400, 100}));  // not placed yet
  app.stepFrame();
  EXPECT_TRUE(rectNear(engine::uiRect(late), {0, 0, 100, 100}));
  const auto& calls = dynamic_cast<engine::NullRenderer&>(app.renderer()).calls();
  // Only "Later" has a panel, so one call is expected, at the second cell. The assertion also
  // guards the index below.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(rectNear(calls[0].rect, {100, 0, 100, 100}));
}

// Placements are kept between draws; each change after a draw must show in
// the next one.
TEST_F(UiLayout, ADrawnElementFollowsEveryLaterChangeOfItsLayout) {
  struct Case {
    const char* name;
    std::function<void(engine::GameObject& frame, engine::GameObject& item)> change;
    Rect drawn;
    std::optional<Rect> clip;
  };
  // The frame sits at 100,100 and the item at 10,20 inside it, so an unchanged item is drawn at
  // 110,120.
  const Case cases[] = {
      {"nothing", [](engine::GameObject&, engine::GameObject&) {}, {110, 120, 50, 40}, std::nullopt},
      {"the parent moved",
       [](engine::GameObject& frame, engine::GameObject&) {
         RectTransform::of(frame).setAnchoredPosition({300, 200});
       },
       {310, 220, 50, 40},
       std::nullopt},
      {"the parent scaled",
       [](engine::GameObject& frame, engine::GameObject&) {
         // Scaling about the frame's top-left corner doubles the item's offset as well as its
         // size: 100 + 20 and 100 + 40.
         RectTransform::of(frame).setLocalScale({2, 2});
       },
       {120, 140, 100, 80},
       std::nullopt},
      {"the item resized",
       [](engine::GameObject&, engine::GameObject& item) {
         RectTransform::of(item).setSizeDelta({20, 10});
       },
       {110, 120, 20, 10},
       std::nullopt},
      {"the item's corners set",
       [](engine::GameObject&, engine::GameObject& item) {
         RectTransform::of(item).setOffsets({30, 40}, {60, 90});
       },
       {130, 140, 30, 50},
       std::nullopt},
      {"the item placed again",
       [](engine::GameObject&, engine::GameObject& item) {
         // The frame's centre is 200,200; half of 20x20 back from it gives 190,190.
         RectTransform::of(item).place({0.5f, 0.5f}, {20, 20}, {0, 0});
       },
       {190, 190, 20, 20},
       std::nullopt},
      {"the item stretched over the parent",
       [](engine::GameObject&, engine::GameObject& item) { RectTransform::of(item).stretch(5); },
       {105, 105, 190, 190},
       std::nullopt},
      {"the item's corners moved, its size kept",
       [](engine::GameObject&, engine::GameObject& item) {
         // The size is still 70 - 20 = 50 by 70 - 30 = 40, so the position is all that changes.
         RectTransform::of(item).setOffsets({20, 30}, {70, 70});
       },
       {120, 130, 50, 40},
       std::nullopt},
      {"the parent clips",
       [](engine::GameObject& frame, engine::GameObject&) {
         // The item lies wholly inside the frame, so its rectangle stays the same and the clip
         // alone shows the change.
         frame.addComponent<engine::UiPanel>(engine::Color{0, 0, 0, 0}).setClipsChildren(true);
       },
       {110, 120, 50, 40},
       Rect{100, 100, 200, 200}},
      {"moved to another parent",
       [this](engine::GameObject&, engine::GameObject& item) { item.setParent(canvas); },
       {10, 20, 50, 40},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& frame = ui_test::at(canvas->createChild("Frame"), {100, 100, 200, 200});
    engine::GameObject& item = ui_test::at(frame.createChild("Item"), {10, 20, 50, 40});
    item.addComponent<engine::UiPanel>(engine::Color{9, 9, 9, 255});
    // Draws once before the change, so that a placement kept from this frame would show up as a
    // wrong rectangle in the next.
    app.stepFrame();
    c.change(frame, item);
    app.stepFrame();
    std::vector<engine::DrawCall> drawn;
    // The item's colour singles out its call, since a case may give the frame a panel of its own.
    for (const engine::DrawCall& call : renderer().calls()) {
      if (call.color == engine::Color{9, 9, 9, 255}) drawn.push_back(call);
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(rectNear(drawn[0].rect, c.drawn));
    EXPECT_EQ(drawn[0].clip.has_value(), c.clip.has_value());
    if (c.clip && drawn[0].clip) {
      EXPECT_TRUE(rectNear(*drawn[0].clip, *c.clip));
    }
    // In the last case the item has left the frame, so destroying the frame alone would not remove
    // it.
    item.destroy();
    frame.destroy();
    app.stepFrame();
  }
}

// A renderer that draws nothing is not walked: no component draws, the
// rest of the frame runs as usual.
TEST_F(UiLayout, NothingIsDrawnForARendererThatDrawsNothing) {
  struct Counter : engine::Component {
    int updates = 0;
    int draws = 0;
    void update() override { ++updates; }
    void draw(engine::Renderer&) override { ++draws; }
  };
  Counter& counter = canvas->createChild("Counter").addComponent<Counter>();
  app.stepFrame();
  EXPECT_EQ(counter.draws, 1);
  // The frame before this went to the recording renderer and accounts for the single draw; the two
  // frames after it must add updates but no draws.
  app.setRenderer(std::make_unique<engine::NullRenderer>(engine::NullRenderer::Mode::Discard));
  EXPECT_TRUE(app.renderer().drawsNothing());
  app.stepFrame();
  app.stepFrame();
  EXPECT_EQ(counter.updates, 3);
  EXPECT_EQ(counter.draws, 1);
  // Even a direct call leaves no record in this mode. renderer() looks the current renderer up at
  // each call, so it reaches the new one.
  renderer().fillRect({0, 0, 1, 1}, engine::Color{1, 1, 1, 255});
  EXPECT_TRUE(renderer().calls().empty());
}

}  // namespace
