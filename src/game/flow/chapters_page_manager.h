#pragma once
// ChaptersPageManager: runs the level selection's pager. When it starts it
// puts one chapter tile per page, then shows the stored page ("levels_page";
// a stored page that no longer exists shows the first one). At every page
// change it stores the page, makes that chapter the shared current chapter,
// writes the chapter's title and opponent and rebuilds the level buttons.
// Pages turn by a swipe, by the "<" and ">" buttons beside the pager and by
// the keys Q (previous) and E (next).

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/key.h"
#include "engine/ui/ui_template.h"

namespace engine {
class GameObject;
class UiLabel;
class UiPageView;
}  // namespace engine

namespace velkan {

class ChaptersPageManager : public engine::Component {
 public:
  // The most recently created manager.
  static ChaptersPageManager* s_instance;

  engine::Handle<engine::UiPageView> pageView;
  engine::UiTemplate defPage;
  engine::Handle<engine::GameObject> levelsNode;
  engine::UiTemplate chapterItemTemplate;
  engine::UiTemplate levelItemTemplate;
  engine::Handle<engine::UiLabel> chapterTitle;
  engine::Handle<engine::UiLabel> chapterName;
  bool inited = false;
  std::int32_t chapter = 0;

  // The pager's page-change handler.
  void OnPageChange(int pageIdx);

  // The stored page, or 0 when it is not a page of the pager.
  int storedPage() const;

  // Scrolls `delta` pages on from the current one, stopping at the first and
  // the last; false when there is no such page.
  bool TurnPage(int delta);

  static constexpr engine::Key kPreviousKey = engine::Key::Q;
  static constexpr engine::Key kNextKey = engine::Key::E;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  // Presses of the page keys that pass while the screen is not taking keys.
  void readPageKeys();

  std::uint64_t pageListener_ = 0;
  std::uint64_t previousPresses_ = 0;
  std::uint64_t nextPresses_ = 0;
};

}  // namespace velkan
