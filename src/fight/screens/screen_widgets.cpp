/*
 * Builds the common parts of a menu screen beneath a root object. The backdrop goes on the root
 * itself, while captions, buttons and pictures each become a named child; a title is a caption
 * with a fixed name, place and font size. The functions that make a child return its component, so
 * a caller can go on to set text, a texture or further listeners.
 */
#include "fight/screens/screen_widgets.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_picture.h"

namespace fight {

void addBackdrop(engine::GameObject& root, engine::Color color) {
  engine::RectTransform::of(root).stretch();
  root.addComponent<engine::UiPanel>(color);
}

engine::UiLabel& addTitle(engine::GameObject& root, const std::string& text) {
  return addCaption(root, "Title", text, {640.0f, 90.0f}, 56.0f);
}

engine::UiLabel& addCaption(engine::GameObject& root, const std::string& name, const std::string& text,
                            engine::Vec2 center, float fontSize) {
  engine::GameObject& child = root.createChild(name);
  const engine::Vec2 size{900.0f, fontSize * 1.6f};
  // The third argument is the top-left corner, found by stepping back half the size. The title's
  // font size 56 gives a 900 by 89.6 box, so centre (640, 90) puts the corner at (190, 45.2).
  engine::RectTransform::of(child).place({0.0f, 0.0f}, size, center - size * 0.5f);
  return child.addComponent<engine::UiLabel>(text, fontSize);
}

engine::UiButton& addButton(engine::GameObject& root, const std::string& name, const std::string& caption,
                            engine::Vec2 center, std::function<void()> action, engine::Vec2 size) {
  engine::GameObject& child = root.createChild(name);
  engine::RectTransform::of(child).place({0.0f, 0.0f}, size, center - size * 0.5f);
  engine::UiButton& button = child.addComponent<engine::UiButton>();
  button.setLabel(caption, 28.0f);
  // An empty function is not registered, so a button may be built without an action.
  if (action) button.onClick.add(std::move(action));
  return button;
}

engine::UiPicture& addPicture(engine::GameObject& root, const std::string& name, engine::Vec2 center,
                              engine::Vec2 size) {
  engine::GameObject& child = root.createChild(name);
  engine::RectTransform::of(child).place({0.0f, 0.0f}, size, center - size * 0.5f);
  engine::UiPicture& picture = child.addComponent<engine::UiPicture>();
  picture.setPreserveAspect(true);
  return picture;
}

}  // namespace fight
