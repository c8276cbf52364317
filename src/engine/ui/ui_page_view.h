#pragma once
// UiPageView: a horizontal pager. Its pages are children of a "Content"
// child, each as large as the view and laid side by side; the view clips
// them. A swipe drags the content; at release the view settles on the page
// nearest the scroll position (the earlier page on a tie). onPageChanged
// reports every change of the current page, by setPage or by a swipe;
// setting the page that is already current reports nothing.

#include <string>

#include "engine/geometry.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_pointer_handler.h"
#include "engine/ui/ui_template.h"

namespace engine {

class GameObject;

class UiPageView : public UiElement, public UiDragHandler {
 public:
  // Seconds a non-immediate setPage takes to scroll one page (real time).
  static constexpr double kSnapSecondsPerPage = 0.25;

  UiEvent<int> onPageChanged;

  // The object that holds the pages.
  GameObject& content();
  int pageCount() const;
  // Page `index` (0-based), or nullptr.
  GameObject* page(int index) const;
  // Appends a page one view wide (built by the page template when one is
  // set by initGridPage).
  GameObject& addPage();
  // Destroys every page; the current page goes back to -1 (reported only by
  // the next setPage).
  void clearPages();

  // Grid use: each page made from `pageTemplate` holds `tilesPerPage` tiles.
  void initGridPage(UiTemplate pageTemplate, int tilesPerPage);
  // Moves `tile` onto the last page, first creating a page when the tiles so
  // far fill whole pages. The tile gets unit scale and zero offset in its cell.
  void addGrid(GameObject& tile);

  // -1 before any page was set.
  int getCurrentPageIndex() const { return currentPage_; }
  // Makes `index` current and scrolls there (at once when immediate). An
  // index outside the pages is ignored with a warning.
  void setPage(int index, bool immediate);

  // Scroll position in pages (0 = first page fully shown).
  float scrollPosition() const { return scroll_; }
  bool isScrolling() const { return animating_; }
  bool isDragging() const { return dragging_; }

  void dragBegin(Vec2 start, Vec2 position) override;
  void dragMove(Vec2 position) override;
  void dragEnd(Vec2 position) override;
  void dragCancel() override;

 protected:
  void awake() override;
  void update() override;
  void drawElement(Renderer&, const Rect&) override {}
  // Empty pager space catches swipes; the view draws nothing itself.
  bool defaultRaycastTarget() const override { return true; }

 private:
  void applyScroll();
  void settle();
  float pageWidth() const;

  GameObject* content_ = nullptr;
  UiTemplate pageTemplate_;
  int tilesPerPage_ = 1;
  int tiles_ = 0;
  int currentPage_ = -1;
  float scroll_ = 0.0f;
  float target_ = 0.0f;
  bool animating_ = false;
  bool dragging_ = false;
  float dragStartScroll_ = 0.0f;
  float dragStartX_ = 0.0f;
};

}  // namespace engine
