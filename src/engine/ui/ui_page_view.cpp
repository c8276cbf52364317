/*
 * Dragging, setPage and the per-frame snap all work on scroll_, a position measured in pages,
 * which applyScroll turns into anchors for the content and its pages. Letting go or cancelling
 * picks a page in settle and goes through setPage, the one place here that raises onPageChanged.
 * After that, update moves scroll_ towards target_ for as long as animating_ is set and no drag is
 * running.
 */
#include "engine/ui/ui_page_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Page i spans anchors i..i+1 of the content, which is one view wide, so the
// scroll position (in pages) moves the content by whole view widths.
void layoutPage(GameObject& page, int index) {
  auto x = static_cast<float>(index);
  RectTransform::of(page).setAnchors({x, 0.0f}, {x + 1.0f, 1.0f}).setOffsets({}, {});
}

}  // namespace

void UiPageView::awake() {
  setClipsChildren(true);
  content();
}

// Looks for an existing "Content" child before creating one, and does so again if the held object
// was destroyed. pageCount and page never create it, so they report no pages until this has run.
GameObject& UiPageView::content() {
  if (content_ == nullptr || content_->isDestroyed()) {
    content_ = gameObject().findChild("Content");
    if (content_ == nullptr) content_ = &gameObject().createChild("Content");
    applyScroll();
  }
  return *content_;
}

int UiPageView::pageCount() const { return content_ == nullptr ? 0 : static_cast<int>(content_->childCount()); }

GameObject* UiPageView::page(int index) const {
  if (index < 0 || index >= pageCount()) return nullptr;
  return content_->child(static_cast<std::size_t>(index));
}

GameObject& UiPageView::addPage() {
  GameObject& parent = content();
  int index = pageCount();
  GameObject& page = instantiate(pageTemplate_, parent, "Page" + std::to_string(index));
  layoutPage(page, index);
  return page;
}

void UiPageView::clearPages() {
  for (GameObject* p : content().children()) p->destroy();
  tiles_ = 0;
  currentPage_ = -1;
  scroll_ = target_ = 0.0f;
  animating_ = dragging_ = false;
  applyScroll();
}

// Pages already present stay, but the tile count restarts, so the next addGrid opens a new page
// after them. The lower bound of 1 keeps the modulo in addGrid from dividing by zero.
void UiPageView::initGridPage(UiTemplate pageTemplate, int tilesPerPage) {
  pageTemplate_ = std::move(pageTemplate);
  tilesPerPage_ = std::max(1, tilesPerPage);
  tiles_ = 0;
}

void UiPageView::addGrid(GameObject& tile) {
  int slot = tiles_ % tilesPerPage_;
  if (slot == 0 || pageCount() == 0) addPage();
  GameObject& last = *page(pageCount() - 1);
  GameObject* cell = &last;
  if (tilesPerPage_ > 1) {
    // Cells in rows of ceil(sqrt(n)), filled left to right, top to bottom.
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tilesPerPage_))));
    // Rounds up so a partly filled last row still gets its height. Six tiles give 3 columns and (6
    // + 2) / 3 = 2 rows; slot 4 then lands in column 1, row 1.
    int rows = (tilesPerPage_ + cols - 1) / cols;
    int col = slot % cols;
    int row = slot / cols;
    cell = &last.createChild("Cell" + std::to_string(slot));
    auto fc = static_cast<float>(cols);
    auto fr = static_cast<float>(rows);
    RectTransform::of(*cell).setAnchors({col / fc, row / fr}, {(col + 1) / fc, (row + 1) / fr});
  }
  tile.setParent(cell);
  if (auto* rt = tile.getComponent<RectTransform>()) {
    rt->setLocalScale({1.0f, 1.0f}).setAnchoredPosition({});
  }
  ++tiles_;
}

void UiPageView::setPage(int index, bool immediate) {
  int count = pageCount();
  if (index < 0 || index >= count) {
    Log::warning("UiPageView: page " + std::to_string(index) + " does not exist (" + std::to_string(count) + " pages)");
    return;
  }
  target_ = static_cast<float>(index);
  if (immediate) {
    scroll_ = target_;
    animating_ = false;
  } else {
    animating_ = scroll_ != target_;
  }
  applyScroll();
  // Checked only after the target is set, so a short swipe that settles on the current page still
  // scrolls back, silently.
  if (currentPage_ == index) return;
  // Stored before the event, so a listener that sets the same page again returns above instead of
  // recursing.
  currentPage_ = index;
  onPageChanged.invoke(index);
}

void UiPageView::dragBegin(Vec2 start, Vec2 position) {
  dragging_ = true;
  animating_ = false;
  dragStartScroll_ = scroll_;
  // Measured from where the finger came down, so the distance covered before the drag began counts
  // too.
  dragStartX_ = start.x;
  dragMove(position);
}

void UiPageView::dragMove(Vec2 position) {
  if (!dragging_) return;
  float width = pageWidth();
  if (width <= 0.0f) return;
  float last = static_cast<float>(std::max(0, pageCount() - 1));
  // Moving left raises the scroll: from page 1, 100 pixels left in a 400 wide view gives 1.25. The
  // clamp stops the drag at the first and last page.
  scroll_ = std::clamp(dragStartScroll_ - (position.x - dragStartX_) / width, 0.0f, last);
  applyScroll();
}

void UiPageView::dragEnd(Vec2 position) {
  dragMove(position);
  dragging_ = false;
  settle();
}

void UiPageView::dragCancel() {
  dragging_ = false;
  settle();
}

// Rounds half down: 1.5 gives ceil(1.0) = 1, while 1.75 gives ceil(1.25) = 2.
void UiPageView::settle() {
  int count = pageCount();
  if (count == 0) return;
  // Nearest page; at exactly half way, the earlier one.
  int nearest = static_cast<int>(std::ceil(scroll_ - 0.5f));
  setPage(std::clamp(nearest, 0, count - 1), false);
}

void UiPageView::update() {
  if (!animating_ || dragging_) return;
  // Real time, so the pager still moves while the game is paused.
  double step = app().unscaledDeltaTime() / kSnapSecondsPerPage;
  float distance = target_ - scroll_;
  // Landing exactly on the target once a step would reach it prevents overshooting back and forth.
  if (std::abs(distance) <= step) {
    scroll_ = target_;
    animating_ = false;
  } else {
    scroll_ += static_cast<float>(distance > 0 ? step : -step);
  }
  applyScroll();
}

float UiPageView::pageWidth() const { return rect().w; }

// At scroll 1.25 the content spans -1.25 to -0.25, which puts page 1 at -0.25 to 0.75 of the view.
// Pages are placed by child order, so their indices stay gapless.
void UiPageView::applyScroll() {
  if (content_ == nullptr) return;
  RectTransform::of(*content_).setAnchors({-scroll_, 0.0f}, {1.0f - scroll_, 1.0f}).setOffsets({}, {});
  int index = 0;
  for (GameObject* p : content_->children()) layoutPage(*p, index++);
}

}  // namespace engine
