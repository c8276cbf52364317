#pragma once
// LevelItem: one level's button on the level selection: the stage's
// picture, its title (chapter-number, as 2-3), the stars won and a lock
// while it is locked. A tap on an unlocked level makes it the shared current
// level and goes on to the story hero selection; a locked one ignores taps.

#include <array>
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "game/config/level_config.h"

namespace engine {
class GameObject;
class UiLabel;
class UiPicture;
}  // namespace engine

namespace velkan {

class LevelItem : public engine::Component {
 public:
  // The button's template: a button with "Image", "Title", "StarsNode" (three
  // marks "Star1".."Star3") and "LockIcon".
  static void build(engine::GameObject& root);

  engine::Handle<engine::UiPicture> image;
  engine::Handle<engine::UiLabel> title;
  engine::Handle<engine::GameObject> lockIcon;
  engine::Handle<engine::GameObject> starsNode;
  std::array<engine::Handle<engine::GameObject>, 3> stars;
  std::int32_t chapter = 0;
  std::int32_t level = 0;

  void InitWithConfig(std::int32_t chapterNumber, const LevelConfig& levelCfg);
  void OnClick();
  // What opens a locked level: the level before it, or for a chapter's first the chapter before.
  static std::string unlockHint(std::int32_t level);
};

}  // namespace velkan
