#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_order.h"
#include "engine/ui/ui_picture.h"
#include "engine/ui/ui_pointer_handler.h"
#include "engine/scene.h"
#include "test_ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// Back button top-left; a visible panel overlapping it that holds an inner
// button; a button with a label drawn over it; a picture lying on part of a
// button without being its child; a transparent container over everything.
class UiHitTest : public ui_test::UiTest {
 protected:
  UiHitTest() {
    button(*canvas, "Back", {0, 0, 200, 100});
    GameObject& panelObject = panel(*canvas, "Panel", {100, 50, 300, 300}).gameObject();
    button(panelObject, "Inner", {50, 50, 100, 100});  // canvas 150..250 x 100..200
    button(*canvas, "Under", {600, 600, 200, 100});
    child(*canvas, "Caption", {600, 600, 200, 100}).addComponent<engine::UiLabel>("Caption");
    button(*canvas, "Partial", {900, 100, 200, 100});
    child(*canvas, "Deco", {1000, 100, 100, 100}).addComponent<engine::UiPicture>("star");
    panel(*canvas, "Container", {0, 0, 1280, 720}, engine::colors::kTransparent);
  }

  std::string hitName(Vec2 p) {
    GameObject* hit = engine::hitTest(app, p);
    return hit != nullptr ? hit->name() : "(none)";
  }
  std::string handlerName(Vec2 p) {
    auto* handler = engine::findHandlerUpwards<engine::UiPointerHandler>(engine::hitTest(app, p));
    return handler != nullptr ? dynamic_cast<engine::Component*>(handler)->name() : "(none)";
  }
};

TEST_F(UiHitTest, TheTopmostRaycastTargetTakesTheTap) {
  struct Case {
    Vec2 point;
    const char* hit;
    const char* handler;
  };
  const Case cases[] = {
      {{50, 50}, "Back", "Back"},            // only the back button is there
      {{150, 75}, "Panel", "(none)"},        // the later panel covers the back button
      {{200, 150}, "Inner", "Inner"},        // a child lies on top of its parent
      {{650, 650}, "Under", "Under"},        // labels let taps through
      {{950, 150}, "Partial", "Partial"},    // the part of the button not under the picture
      {{1050, 150}, "Deco", "(none)"},       // the picture is on top and is not a button
      {{1200, 600}, "(none)", "(none)"},     // a transparent container catches nothing
      {{199.9f, 99.9f}, "Panel", "(none)"},  // inside the panel's top-left area
      {{99.9f, 99.9f}, "Back", "Back"},      // right and bottom edges are exclusive
      {{100, 50}, "Panel", "(none)"},        // the panel's own top-left corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(hitName(c.point), c.hit);
    EXPECT_EQ(handlerName(c.point), c.handler);
  }
}

TEST_F(UiHitTest, InactiveDisabledAndCanvaslessObjectsAreSkipped) {
  app.findByName("Panel")->setActive(false);
  EXPECT_EQ(hitName({150, 75}), "Back");
  EXPECT_EQ(hitName({200, 150}), "(none)");  // its child went with it

  // A disabled picture no longer lies on the button.
  app.findByName("Deco")->getComponent<engine::UiPicture>()->setEnabled(false);
  EXPECT_EQ(handlerName({1050, 150}), "Partial");
  // ... nor does one that is told not to catch taps.
  app.findByName("Deco")->getComponent<engine::UiPicture>()->setEnabled(true);
  app.findByName("Deco")->getComponent<engine::UiPicture>()->setRaycastTarget(false);
  EXPECT_EQ(handlerName({1050, 150}), "Partial");

  // A button outside any canvas is not UI.
  GameObject& loose = app.createObject("Loose");
  ui_test::at(loose, {0, 0, 1280, 720}).addComponent<engine::UiButton>();
  EXPECT_EQ(hitName({50, 50}), "Back");

  // A disabled canvas takes its whole subtree out.
  canvas->getComponent<engine::UiCanvas>()->setEnabled(false);
  EXPECT_EQ(hitName({50, 50}), "(none)");
}

TEST_F(UiHitTest, ALaterCanvasLiesOnTopOfAnEarlierOne) {
  GameObject& overlay = app.createObject("Overlay");
  overlay.addComponent<engine::UiCanvas>();
  button(overlay, "OverlayButton", {0, 0, 100, 100});
  EXPECT_EQ(hitName({50, 50}), "OverlayButton");
  EXPECT_EQ(hitName({150, 50}), "Panel");
  overlay.setActive(false);
  EXPECT_EQ(hitName({50, 50}), "Back");
}

TEST_F(UiHitTest, AModalPanelTakesEveryTapItsChildrenDoNot) {
  GameObject& dialog = panel(*canvas, "Dialog", {440, 210, 400, 300}).setModal(true).gameObject();
  button(dialog, "Ok", {150, 200, 100, 50});  // canvas 590..690 x 410..460
  EXPECT_EQ(hitName({50, 50}), "Dialog");     // outside the dialog
  EXPECT_EQ(hitName({500, 250}), "Dialog");   // inside, beside its children
  EXPECT_EQ(hitName({600, 420}), "Ok");

  // Even a transparent modal panel blocks.
  dialog.getComponent<engine::UiPanel>()->setColor(engine::colors::kTransparent);
  EXPECT_EQ(hitName({50, 50}), "Dialog");
  dialog.setActive(false);
  EXPECT_EQ(hitName({50, 50}), "Back");
}

TEST_F(UiHitTest, AClippingParentHidesTheChildrenOutsideIt) {
  GameObject& frame = panel(*canvas, "Frame", {400, 400, 100, 100}, engine::colors::kTransparent).gameObject();
  frame.getComponent<engine::UiPanel>()->setClipsChildren(true);
  button(frame, "Sticking", {50, 0, 200, 50});  // canvas 450..650 x 400..450
  EXPECT_EQ(hitName({460, 420}), "Sticking");
  EXPECT_EQ(hitName({560, 420}), "(none)");  // outside the frame: clipped away
  frame.getComponent<engine::UiPanel>()->setClipsChildren(false);
  EXPECT_EQ(hitName({560, 420}), "Sticking");
}

// Counts activity hooks, to show that reordering runs none.
class HookCounter : public engine::Component {
 public:
  int enables = 0;
  int disables = 0;

 protected:
  void onEnable() override { ++enables; }
  void onDisable() override { ++disables; }
};

TEST_F(UiHitTest, BringingAnObjectToFrontPutsItOnTopWithoutActivityHooks) {
  GameObject& back = *app.findByName("Back");
  HookCounter& hooks = back.addComponent<HookCounter>();
  ASSERT_EQ(hitName({150, 75}), "Panel");
  engine::bringToFront(back);
  EXPECT_EQ(hitName({150, 75}), "Back");
  EXPECT_EQ(canvas->child(canvas->childCount() - 1), &back);

  // A root canvas created earlier comes over a later one.
  GameObject& fader = app.createObject("Fader");
  fader.addComponent<engine::UiCanvas>();
  fader.addComponent<engine::UiPanel>(engine::Color{0, 0, 0, 255});
  GameObject& later = app.createObject("Later");
  later.addComponent<engine::UiCanvas>();
  button(later, "Top", {0, 0, 1280, 720});
  EXPECT_EQ(hitName({640, 360}), "Top");
  engine::bringToFront(fader);
  app.stepFrame();  // the helper's holder is gone
  EXPECT_EQ(hitName({640, 360}), "Fader");
  EXPECT_EQ(app.scene().roots().back(), &fader);
  EXPECT_EQ(app.findByName("BringToFront"), nullptr);

  // An inactive parent's child stays inactive and quiet.
  GameObject& hiddenScreen = canvas->createChild("Hidden");
  hiddenScreen.setActive(false);
  back.setParent(&hiddenScreen);
  hiddenScreen.createChild("Sibling");
  int enables = hooks.enables;
  int disables = hooks.disables;
  engine::bringToFront(back);
  EXPECT_EQ(hiddenScreen.child(1), &back);
  EXPECT_FALSE(back.activeInHierarchy());
  EXPECT_EQ(hooks.enables, enables);
  EXPECT_EQ(hooks.disables, disables);
}

}  // namespace
