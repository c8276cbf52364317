#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/rect_transform.h"
#include "test_ui_fixture.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using ui_test::rectNear;
using engine::Vec2;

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
      {"centred fixed size", [](RectTransform& rt) { rt.place({0.5f, 0.5f}, {200, 100}); }, {540, 310, 200, 100}},
      {"top-left, moved right and down", [](RectTransform& rt) { rt.place({0, 0}, {100, 50}, {20, 30}); },
       {20, 30, 100, 50}},
      {"bottom-right corner, moved inwards", [](RectTransform& rt) { rt.place({1, 1}, {100, 50}, {-10, -10}); },
       {1170, 660, 100, 50}},
      {"horizontal band stretched with a size delta",
       [](RectTransform& rt) { rt.setAnchors({0, 0.5f}, {1, 0.5f}).setSizeDelta({-40, 80}); },
       {20, 320, 1240, 80}},
      {"corner offsets inside an anchor box",
       [](RectTransform& rt) { rt.setAnchors({0.25f, 0.25f}, {0.75f, 0.75f}).setOffsets({10, 20}, {-30, -40}); },
       {330, 200, 600, 300}},
      {"scale keeps the pivot in place",
       [](RectTransform& rt) { rt.place({0.5f, 0.5f}, {100, 100}).setLocalScale({2, 2}); }, {540, 260, 200, 200}},
      {"scale around a top-left pivot",
       [](RectTransform& rt) { rt.place({0, 0}, {100, 100}, {50, 50}).setLocalScale({0.5f, 2}); },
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
  RectTransform::of(parent).setLocalScale({0.5f, 0.5f});
  ASSERT_TRUE(ui_test::rectNear(RectTransform::of(parent).worldRect(), Rect{100, 100, 200, 100}));

  // The right half of the parent, less 10 unscaled pixels on its left.
  engine::GameObject& half = parent.createChild("Half");
  RectTransform::of(half).setAnchors({0.5f, 0}, {1, 1}).setOffsets({10, 0}, {0, 0});
  EXPECT_TRUE(ui_test::rectNear(RectTransform::of(half).worldRect(), Rect{205, 100, 95, 100}));
  EXPECT_EQ(RectTransform::of(half).size(), (Vec2{190, 200}));

  // An object without a RectTransform fills its parent, and so do its
  // children's anchors.
  engine::GameObject& plain = half.createChild("Plain");
  engine::GameObject& leaf = ui_test::at(plain.createChild("Leaf"), {10, 10, 20, 20});
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(plain), Rect{205, 100, 95, 100}));
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(leaf), Rect{210, 105, 10, 10}));
  EXPECT_EQ(engine::uiPlacement(leaf).scale, (Vec2{0.5f, 0.5f}));

  // Moving the parent moves the whole subtree.
  RectTransform::of(parent).setAnchoredPosition({300, 100});
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(leaf), Rect{410, 105, 10, 10}));
}

TEST_F(UiLayout, OffsetsAndPositionDescribeTheSameRectangleWhateverThePivot) {
  const Vec2 pivots[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {0.2f, 0.7f}};
  for (Vec2 pivot : pivots) {
    SCOPED_TRACE(testing::Message() << "pivot " << pivot.x << "," << pivot.y);
    engine::GameObject& object = canvas->createChild("Item");
    RectTransform& rt = RectTransform::of(object);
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
  RectTransform::of(other).place({0, 0}, {10, 10}, {500, 500});
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(other), Rect{0, 0, 1280, 720}));
  // A nested canvas is laid out like any child.
  engine::GameObject& nested = ui_test::at(other.createChild("Nested"), {100, 50, 300, 200});
  nested.addComponent<engine::UiCanvas>();
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(nested), Rect{100, 50, 300, 200}));
}

}  // namespace
