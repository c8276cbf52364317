/*
 * Assembles menu pieces from child objects placed by their centre. addBox does the placing and the
 * text, image, lock and star helpers build on it, so a change to its centring moves all of their
 * pieces. The click sound goes to whichever sound port the fight globals hold.
 */
#include "game/ui/menu_widgets.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_picture.h"
#include "fight/records/fight_globals.h"
#include "fight/ports/sound_port.h"
#include "fight/screens/screen_widgets.h"
#include "game/ui/gem_node.h"
#include "game/ui/texture_names.h"
#include "fight/records/texts.h"

namespace velkan::menu {

engine::GameObject& addBox(engine::GameObject& parent, const std::string& name, engine::Vec2 center, engine::Vec2 size,
                           engine::Color color, float cornerRadius) {
  engine::GameObject& box = parent.createChild(name);
  // The offset is the top-left corner: centre 640,360 with size 620 by 340 starts at 330,190.
  engine::RectTransform::of(box).place({0.0f, 0.0f}, size, center - size * 0.5f);
  // A fully transparent box gets no UiPanel, so a caller that fetches the panel must pass a
  // visible colour, as addLockIcon does.
  if (color.a > 0) box.addComponent<engine::UiPanel>(color, cornerRadius);
  return box;
}

engine::UiLabel& addText(engine::GameObject& parent, const std::string& name, const std::string& text,
                         engine::Vec2 center, engine::Vec2 size, float fontSize, engine::Color color) {
  engine::GameObject& box = addBox(parent, name, center, size);
  return box.addComponent<engine::UiLabel>(text, fontSize, color);
}

engine::UiPicture& addImage(engine::GameObject& parent, const std::string& name, const std::string& texture,
                            engine::Vec2 center, engine::Vec2 size) {
  engine::GameObject& box = addBox(parent, name, center, size);
  engine::UiPicture& picture = box.addComponent<engine::UiPicture>(texture);
  picture.setPreserveAspect(true);
  picture.setRaycastTarget(false);
  return picture;
}

engine::GameObject& addLockIcon(engine::GameObject& parent, engine::Vec2 center, engine::Vec2 size) {
  engine::GameObject& lock = addBox(parent, "LockIcon", center, size, engine::Color{0, 0, 0, 150}, 8.0f);
  lock.getComponent<engine::UiPanel>()->setRaycastTarget(false);
  // Coordinates are now relative to the lock, so half its size is its middle; a 380 by 460 lock
  // gets a 228 by 276 picture box.
  engine::UiPicture& picture = addImage(lock, "LockImage", textures::kLock, size * 0.5f, size * 0.6f);
  (void)picture;
  return lock;
}

engine::GameObject& addStarRow(engine::GameObject& parent, const std::string& name, engine::Vec2 center, float starSize,
                               std::array<engine::GameObject*, 3>& marks) {
  const engine::Vec2 rowSize{starSize * 3.2f, starSize};
  engine::GameObject& row = addBox(parent, name, center, rowSize);
  for (int i = 0; i < 3; ++i) {
    // With starSize 40 the row is 128 wide and the centres fall at 24, 64 and 104, leaving 4 free
    // at each end.
    const engine::Vec2 at{starSize * (0.6f + 1.0f * static_cast<float>(i)), starSize * 0.5f};
    addImage(row, "StarSlot" + std::to_string(i + 1), textures::kStarOff, at, {starSize, starSize});
    // The lit star shares the slot's place and only it goes into marks, so hiding a mark leaves
    // its slot visible.
    marks[static_cast<std::size_t>(i)] =
        &addImage(row, "Star" + std::to_string(i + 1), textures::kStarOn, at, {starSize, starSize}).gameObject();
  }
  return row;
}

void addGemsAndBack(engine::GameObject& root, std::function<void()> onBack) {
  GemNode::build(root, {1165.0f, 44.0f});
  fight::addButton(root, "BackButton", fight::text("common.back"), {130.0f, 660.0f}, std::move(onBack), {200.0f, 60.0f});
}

void playButton() {
  // PlaySound applies the framework's effects switch and volume. With no port registered there is
  // no click.
  if (fight::SoundPort* sound = fight::FightGlobals::getInstance().sound) sound->PlaySound("button");
}

}  // namespace velkan::menu
