#pragma once
// ChapterGridItem: one chapter's tile on the level selection's pager: the
// big portrait of the hero fought in it, and either the stars won in it out
// of three per level (for example 7/9) or, while the chapter before it is
// not passed, a lock.

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "game/config/chapter_config.h"

namespace engine {
class GameObject;
class UiLabel;
class UiPicture;
}  // namespace engine

namespace velkan {

class ChapterGridItem : public engine::Component {
 public:
  // The tile's template: a card with "Image", "StarsText" and "LockIcon".
  static void build(engine::GameObject& root);

  engine::Handle<engine::UiLabel> starsText;
  engine::Handle<engine::UiPicture> image;
  engine::Handle<engine::GameObject> lockIcon;
  std::int32_t chapter = 0;
  ChapterConfig chapterCfg;

  void initGrid(const ChapterConfig& cfg);
};

}  // namespace velkan
