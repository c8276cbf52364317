/*
 * Builds a small pager with real pages and buttons, moves it by calls and by pointer events, and
 * checks where it comes to rest, which page changes it reports and what it draws. Gestures go
 * straight to the dispatcher, so a drag takes effect without running a frame; only the scroll
 * after release needs frames, which settle() runs. The listener added in the scene's constructor
 * collects the reported page numbers, and tests compare that list with the expected one. No page
 * is current until setPage is called, so most tests begin with setPage(0, true).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_capture.h"
#include "engine/ui/ui_page_view.h"
#include "engine/ui/ui_picture.h"
#include "engine/ui/ui_tap.h"
#include "test_ui_fixture.h"

namespace {

using engine::GameObject;
using engine::PointerPhase;
using engine::UiPageView;
using engine::Vec2;

// A 400x300 pager at (100, 100) with three pages, each holding a button
// "Tile<i>" in its middle; every page change is recorded.
class PagerScene : public ui_test::UiScene {
 public:
  // The listener is attached before the pages are added, so a change reported while adding pages
  // would show up in the list too.
  PagerScene() {
    GameObject& viewObject = child(*canvas, "Pager", {100, 100, 400, 300});
    view = &viewObject.addComponent<UiPageView>();
    view->onPageChanged.add([this](int page) { changes.push_back(page); });
    for (int i = 0; i < 3; ++i) {
      GameObject& page = view->addPage();
      button(page, "Tile" + std::to_string(i), {150, 100, 100, 100});
    }
  }

  // Sends one finger down, four equal moves and a release where the last move ended, so letting go
  // adds no distance. With dx = -250 from x = 300 the moves end at 237.5, 175, 112.5 and 50. No
  // frame runs in here.
  void swipe(Vec2 from, float dx) {
    dispatcher->dispatch({PointerPhase::Down, 1, from});
    for (int i = 1; i <= 4; ++i) dispatcher->dispatch({PointerPhase::Move, 1, {from.x + dx * i / 4, from.y}});
    dispatcher->dispatch({PointerPhase::Up, 1, {from.x + dx, from.y}});
  }
  // Gives up after 120 frames. A failed ASSERT leaves only this helper, so the calling test still
  // goes on to its own checks.
  void settle() {
    ASSERT_TRUE(app.runUntil([this] { return !view->isScrolling(); }, 120));
  }

  UiPageView* view = nullptr;
  std::vector<int> changes;
};

// Gives single tests the scene's members directly; the swipe table uses PagerScene alone, to build
// a new one for each case.
class UiPager : public ::testing::Test, public PagerScene {};

TEST_F(UiPager, SetPageReportsEveryChangeOnceAndIgnoresUnknownPages) {
  // Adding pages does not select one: -1 stands for no current page.
  EXPECT_EQ(view->getCurrentPageIndex(), -1);
  EXPECT_EQ(view->pageCount(), 3);
  view->setPage(0, true);
  view->setPage(0, true);  // already current: nothing reported
  view->setPage(2, true);
  EXPECT_EQ(changes, (std::vector<int>{0, 2}));
  EXPECT_EQ(view->getCurrentPageIndex(), 2);
  // The scroll position counts pages, not pixels, so page 2 is 2.0.
  EXPECT_FLOAT_EQ(view->scrollPosition(), 2.0f);

  engine::LogCapture log;
  view->setPage(3, true);
  view->setPage(-1, false);
  EXPECT_EQ(view->getCurrentPageIndex(), 2);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "UiPageView: page 3 does not exist (3 pages)"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "UiPageView: page -1 does not exist (3 pages)"));
}

TEST_F(UiPager, PagesLieSideBySideAndOnlyTheCurrentOneIsTappable) {
  view->setPage(0, true);
  // Page 1 starts one pager width to the right of page 0: 100 + 400 = 500.
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(*view->page(1)), {500, 100, 400, 300}));
  EXPECT_TRUE(engine::isTappable(app, "Tile0"));
  EXPECT_FALSE(engine::isTappable(app, "Tile1"));  // its centre lies outside the pager's clip
  EXPECT_FALSE(engine::tapButton(app, "Tile1"));

  view->setPage(1, true);
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(*view->page(1)), {100, 100, 400, 300}));
  EXPECT_FALSE(engine::isTappable(app, "Tile0"));
  EXPECT_TRUE(engine::tapButton(app, "Tile1"));
}

TEST_F(UiPager, AnimatedSetPageReportsAtOnceAndScrollsInRealTimeEvenWhenPaused) {
  view->setPage(0, true);
  // A scale of zero stops game time; the scroll has to run on real time to finish.
  app.setTimeScale(0.0);
  view->setPage(2, false);
  EXPECT_EQ(changes, (std::vector<int>{0, 2}));
  EXPECT_TRUE(view->isScrolling());
  app.stepFrame();
  // After one frame the scroll must be under way, neither standing still nor already at its end.
  EXPECT_GT(view->scrollPosition(), 0.0f);
  EXPECT_LT(view->scrollPosition(), 2.0f);
  settle();
  EXPECT_FLOAT_EQ(view->scrollPosition(), 2.0f);
  // Reaching the page must not report it a second time.
  EXPECT_EQ(changes.size(), 2u);
}

// One swipe and its result. A negative dx moves the finger left, towards later pages; reported
// leaves out the change to startPage.
struct SwipeCase {
  const char* name;
  int startPage;
  float dx;  // pixels; the pager is 400 wide
  int endPage;
  std::vector<int> reported;
};

TEST(UiPagerSwipe, ASwipeSettlesOnTheNearestPageTheEarlierOnATie) {
  // The resting place is startPage - dx / 400, kept within 0 to 2 and rounded, with a tie going to
  // the lower page. So -250 gives 0.625 and page 1, -200 gives 0.5 and page 0, -600 gives 1.5 and
  // page 1, and 120 from page 2 gives 1.7 and stays on page 2.
  const SwipeCase cases[] = {
      {"short swipe springs back", 0, -150, 0, {}},
      {"past half way", 0, -250, 1, {1}},
      {"exactly half way", 0, -200, 0, {}},
      {"far past the last page", 0, -2000, 2, {2}},
      {"before the first page", 0, 300, 0, {}},
      {"back, exactly half way", 1, 200, 0, {0}},
      {"back a little", 2, 120, 2, {}},
      {"one and a half pages", 0, -600, 1, {1}},
  };
  for (const SwipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PagerScene s;
    s.view->setPage(c.startPage, true);
    // Forgets the report of the start page, so that only changes caused by the swipe remain.
    s.changes.clear();
    s.swipe({300, 250}, c.dx);  // starts on the current page's tile
    s.settle();
    EXPECT_EQ(s.view->getCurrentPageIndex(), c.endPage);
    EXPECT_FLOAT_EQ(s.view->scrollPosition(), static_cast<float>(c.endPage));
    EXPECT_EQ(s.changes, c.reported);
  }
}

TEST_F(UiPager, ASwipeThatStartsOnATileDoesNotTapIt) {
  view->setPage(0, true);
  int clicks = 0;
  engine::findButton(app, "Tile0")->onClick.add([&] { ++clicks; });
  const Vec2 centre{300, 250};
  dispatcher->dispatch({PointerPhase::Down, 1, centre});
  EXPECT_TRUE(engine::findButton(app, "Tile0")->pressed());
  dispatcher->dispatch({PointerPhase::Move, 1, {centre.x - 5, centre.y}});  // a wobble is still a tap
  EXPECT_FALSE(view->isDragging());
  dispatcher->dispatch({PointerPhase::Move, 1, {centre.x - 150, centre.y}});
  EXPECT_TRUE(view->isDragging());
  // Once the drag begins, the pager takes the press away from the tile.
  EXPECT_FALSE(engine::findButton(app, "Tile0")->pressed());
  // The scroll counts from where the finger went down, not from where the drag was recognised: 150
  // / 400 = 0.375.
  EXPECT_NEAR(view->scrollPosition(), 0.375f, 1e-4);
  dispatcher->dispatch({PointerPhase::Move, 1, centre});  // back over the tile
  dispatcher->dispatch({PointerPhase::Up, 1, centre});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(view->isDragging());

  // A short wobble still taps.
  dispatcher->dispatch({PointerPhase::Down, 1, centre});
  // Six pixels on both axes is about 8.5 in a straight line, which must still count as a tap.
  dispatcher->dispatch({PointerPhase::Move, 1, {centre.x + 6, centre.y + 6}});
  dispatcher->dispatch({PointerPhase::Up, 1, {centre.x + 6, centre.y + 6}});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPager, TheSwipeHelperPagesThroughTheSameInputPath) {
  view->setPage(0, true);
  // 300 pixels are 0.75 of a page, enough to reach page 1; the same way back leaves 0.25 and
  // settles on page 0.
  engine::swipe(app, {450, 250}, {150, 250});
  settle();
  EXPECT_EQ(view->getCurrentPageIndex(), 1);
  engine::swipe(app, {150, 250}, {450, 250});
  settle();
  EXPECT_EQ(changes, (std::vector<int>{0, 1, 0}));

  dispatcher->setInputEnabled(false);  // blocked like a finger
  engine::swipe(app, {450, 250}, {150, 250});
  app.runFrames(30);
  EXPECT_EQ(view->getCurrentPageIndex(), 0);
  EXPECT_FLOAT_EQ(view->scrollPosition(), 0.0f);
}

// No release is ever sent: switching input off must itself end the drag and start the scroll to
// the nearest page.
TEST_F(UiPager, InputSwitchedOffMidSwipeSettlesThePager) {
  view->setPage(0, true);
  dispatcher->dispatch({PointerPhase::Down, 1, {300, 250}});
  dispatcher->dispatch({PointerPhase::Move, 1, {50, 250}});  // 0.625 pages
  dispatcher->setInputEnabled(false);
  EXPECT_FALSE(view->isDragging());
  settle();
  EXPECT_EQ(view->getCurrentPageIndex(), 1);
  EXPECT_EQ(changes, (std::vector<int>{0, 1}));
}

TEST_F(UiPager, GridPagesComeFromTheTemplateAndFillInOrder) {
  view->clearPages();
  app.stepFrame();
  EXPECT_EQ(view->pageCount(), 0);
  EXPECT_EQ(view->getCurrentPageIndex(), -1);

  int built = 0;
  // The builder runs once for each page that gets created, here when tiles need it: five tiles at
  // four per page make two pages.
  view->initGridPage(
      [&built](GameObject& page) {
        ++built;
        page.createChild("Background").addComponent<engine::UiPanel>(engine::Color{30, 30, 60, 255});
      },
      4);
  std::vector<GameObject*> tiles;
  for (int i = 0; i < 5; ++i) {
    GameObject& tile = ui_test::at(canvas->createChild("Chapter" + std::to_string(i)), {0, 0, 100, 80});
    engine::RectTransform::of(tile).setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setPivot({0.5f, 0.5f});
    // An offset and scale that addGrid has to replace, or the rectangles checked below would not
    // match.
    engine::RectTransform::of(tile).setAnchoredPosition({33, 44}).setLocalScale({3, 3});
    view->addGrid(tile);
    tiles.push_back(&tile);
  }
  EXPECT_EQ(built, 2);
  ASSERT_EQ(view->pageCount(), 2);
  EXPECT_NE(view->page(0)->findChild("Background"), nullptr);
  // Four tiles in 2x2 cells of 200x150, each centred at unit scale.
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(*tiles[0]), {150, 135, 100, 80}));
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(*tiles[1]), {350, 135, 100, 80}));
  // Cells fill row by row, so the fourth tile is bottom right. Its cell has its centre at (400,
  // 325), which puts a 100x80 tile at (350, 285).
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(*tiles[3]), {350, 285, 100, 80}));
  // With several tiles per page a cell object sits between the tile and its page, hence two steps
  // up.
  EXPECT_EQ(tiles[4]->parent()->parent(), view->page(1));

  // One tile per page: the tile sits on the page itself.
  view->clearPages();
  view->initGridPage({}, 1);
  GameObject& single = ui_test::at(canvas->createChild("Solo"), {0, 0, 400, 300});
  view->addGrid(single);
  EXPECT_EQ(single.parent(), view->page(0));
  view->setPage(0, true);
  EXPECT_TRUE(ui_test::rectNear(engine::uiRect(single), {100, 100, 400, 300}));
}

TEST_F(UiPager, DrawsOnlyWhatLiesInsideTheView) {
  // The neighbours now end at x = 100 and start at x = 500, exactly on the edges of the view;
  // touching an edge must not get them drawn.
  view->setPage(1, true);
  for (int i = 0; i < 3; ++i) view->page(i)->addComponent<engine::UiPicture>("page" + std::to_string(i));
  app.stepFrame();
  std::vector<std::string> textures;
  for (const engine::DrawCall& call : renderer().calls()) {
    if (call.kind != engine::DrawKind::Texture) continue;
    textures.push_back(call.text);
    ASSERT_TRUE(call.clip.has_value());
    EXPECT_TRUE(ui_test::rectNear(*call.clip, {100, 100, 400, 300}));
  }
  EXPECT_EQ(textures, (std::vector<std::string>{"page1"}));
  // Every clip pushed while drawing has been popped again by the end of the frame.
  EXPECT_EQ(renderer().clipDepth(), 0u);
}

}  // namespace
