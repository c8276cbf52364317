// A headless App with one full-canvas UI root carrying the input dispatcher,
// and small builders for the widgets the UI tests place on it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/geometry.h"
#include "engine/null_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "engine/ui/ui_panel.h"
#include "tests/support/temp_dir.h"

namespace ui_test {

inline engine::AppOptions headlessOptions(const test_support::TempDir& dir) {
  engine::AppOptions options;
  options.dataDir = dir.path();
  options.seed = 1;
  return options;
}

// Places `object` at an absolute canvas rectangle, assuming its parent spans
// the canvas or the rectangle is relative to the parent's top-left corner.
inline engine::GameObject& at(engine::GameObject& object, engine::Rect r) {
  engine::RectTransform::of(object).place({0.0f, 0.0f}, r.size(), r.min());
  return object;
}

// Rectangles equal to a thousandth of a pixel (layout multiplies floats).
inline ::testing::AssertionResult rectNear(engine::Rect actual, engine::Rect expected) {
  auto close = [](float a, float b) { return a - b < 1e-3f && b - a < 1e-3f; };
  if (close(actual.x, expected.x) && close(actual.y, expected.y) && close(actual.w, expected.w) &&
      close(actual.h, expected.h)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got {" << actual.x << ", " << actual.y << ", " << actual.w << ", "
                                       << actual.h << "}, expected {" << expected.x << ", " << expected.y << ", "
                                       << expected.w << ", " << expected.h << "}";
}

// The app and its UI root; usable alone where a table needs a fresh one per
// case (only one App may exist at a time).
class UiScene {
 public:
  UiScene() : app(headlessOptions(dir)) {
    canvas = &app.createObject("Canvas");
    canvas->addComponent<engine::UiCanvas>();
    dispatcher = &canvas->addComponent<engine::UiInputDispatcher>();
  }

  engine::GameObject& child(engine::GameObject& parent, std::string name, engine::Rect r) {
    return at(parent.createChild(std::move(name)), r);
  }

  engine::UiButton& button(engine::GameObject& parent, std::string name, engine::Rect r) {
    return child(parent, std::move(name), r).addComponent<engine::UiButton>();
  }

  engine::UiPanel& panel(engine::GameObject& parent, std::string name, engine::Rect r,
                         engine::Color color = engine::Color{20, 20, 20, 255}) {
    return child(parent, std::move(name), r).addComponent<engine::UiPanel>(color);
  }

  engine::NullRenderer& renderer() { return dynamic_cast<engine::NullRenderer&>(app.renderer()); }

  test_support::TempDir dir;
  engine::App app;
  engine::GameObject* canvas = nullptr;
  engine::UiInputDispatcher* dispatcher = nullptr;
};

class UiTest : public ::testing::Test, public UiScene {};

}  // namespace ui_test
