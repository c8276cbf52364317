/*
 * Fills a page view with chapter tiles and rebuilds the level buttons when the page changes. awake
 * connects the listener, start adds the tiles and shows the stored page, and after the first
 * update the page keys are read. Page changes meet in OnPageChange, which stores the page, sets
 * the shared current chapter and replaces the buttons. Pages count from 0, chapters from 1.
 */
#include "game/flow/chapters_page_manager.h"

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_page_view.h"
#include "fight/main/fight_main.h"
#include "fight/records/fight_globals.h"
#include "game/config/velkan_game_config.h"
#include "game/ui/chapter_grid_item.h"
#include "game/flow/level_item.h"
#include "game/ui/roster_art.h"
#include "fight/records/texts.h"

namespace velkan {

ChaptersPageManager* ChaptersPageManager::s_instance = nullptr;

void ChaptersPageManager::awake() {
  s_instance = this;
  pageView = getComponent<engine::UiPageView>();
  if (engine::UiPageView* view = pageView.get()) {
    engine::Handle<ChaptersPageManager> self(this);
    pageListener_ = view->onPageChanged.add([self](int page) {
      if (ChaptersPageManager* m = self.get()) m->OnPageChange(page);
    });
  }
  inited = false;
}

void ChaptersPageManager::onDestroy() {
  // Clears the pointer only if it is still this object; a newer manager may have put itself there
  // in its awake.
  if (s_instance == this) s_instance = nullptr;
  if (engine::UiPageView* view = pageView.get()) view->onPageChanged.remove(pageListener_);
}

// Needs the tiles to be added first, since the range check uses the page count. With 3 pages, 0 to
// 2 are kept and a stored 3 gives 0.
int ChaptersPageManager::storedPage() const {
  const int stored = app().prefs().getInt(VelkanGameConfig::PREF_LEVELS_PAGE, 0);
  const engine::UiPageView* view = pageView.get();
  // A page that no longer exists (chapters removed) shows the first one.
  if (view == nullptr || stored < 0 || stored >= view->pageCount()) return 0;
  return stored;
}

void ChaptersPageManager::start() {
  engine::UiPageView* view = pageView.get();
  if (view == nullptr) return;
  view->initGridPage(defPage, 1);
  const GameConfigData& cfg = VelkanGameConfig::config();
  const int chapters = static_cast<int>(cfg.GetChaptersConfig().size());
  for (int c = 1; c <= chapters; ++c) {
    const ChapterConfig* chapterCfg = cfg.GetChapterConfig(c);
    if (chapterCfg == nullptr) continue;
    engine::GameObject& tile = engine::instantiate(chapterItemTemplate, gameObject(), "Chapter_" + std::to_string(c));
    if (ChapterGridItem* item = tile.getComponent<ChapterGridItem>()) item->initGrid(*chapterCfg);
    view->addGrid(tile);
  }
  if (view->pageCount() == 0) return;
  const int p = storedPage();
  // The level buttons are built in OnPageChange. If the view already stands on the stored page
  // there is no change to wait for, so it is called directly.
  if (p == view->getCurrentPageIndex()) {
    OnPageChange(p);
  } else {
    view->setPage(p, true);
  }
}

void ChaptersPageManager::update() {
  if (inited) {
    readPageKeys();
    return;
  }
  inited = true;
  // Takes the current press counts as the starting point, so presses made before this screen do
  // not turn a page.
  previousPresses_ = app().input().pressCount(kPreviousKey);
  nextPresses_ = app().input().pressCount(kNextKey);
  if (engine::UiPageView* view = pageView.get(); view && view->pageCount() > 0) view->setPage(storedPage(), true);
}

void ChaptersPageManager::readPageKeys() {
  const engine::Input& input = app().input();
  const std::uint64_t previous = input.pressCount(kPreviousKey);
  const std::uint64_t next = input.pressCount(kNextKey);
  // Keys count only while the menus take input (not during a screen change).
  if (fight::FightMain::inputEnabled()) {
    // Compares counts, so a held key turns one page, not one per update. A count going from 5 to 7
    // between two updates also turns just one.
    if (previous > previousPresses_) TurnPage(-1);
    if (next > nextPresses_) TurnPage(1);
  }
  // Updated even while input is off, so presses made during a screen change are dropped and do not
  // take effect afterwards.
  previousPresses_ = previous;
  nextPresses_ = next;
}

bool ChaptersPageManager::TurnPage(int delta) {
  engine::UiPageView* view = pageView.get();
  if (view == nullptr) return false;
  const int target = view->getCurrentPageIndex() + delta;
  // The pages do not wrap around: on page 2 of 3, the next key gives target 3 and nothing moves.
  if (target < 0 || target >= view->pageCount()) return false;
  view->setPage(target, false);
  return true;
}

void ChaptersPageManager::OnPageChange(int pageIdx) {
  app().prefs().setInt(VelkanGameConfig::PREF_LEVELS_PAGE, pageIdx);
  chapter = pageIdx + 1;
  fight::FightGlobals::getInstance().currentChapter = chapter;
  if (engine::UiLabel* label = chapterTitle.get()) label->setText(fight::text("levels.chapter", {{"%chapter%", fight::format::count(chapter)}}));
  const ChapterConfig* chapterCfg = VelkanGameConfig::config().GetChapterConfig(chapter);
  if (engine::UiLabel* label = chapterName.get()) {
    label->setText(chapterCfg ? RosterArt::heroName(chapterCfg->heroId) : std::string());
  }
  engine::GameObject* node = levelsNode.get();
  if (node == nullptr) return;
  // The old buttons go before the check for a missing chapter, so a page without a configuration
  // shows no levels instead of those of the previous page.
  for (engine::GameObject* child : node->children()) child->destroy();
  if (chapterCfg == nullptr) return;
  for (const LevelConfig& levelCfg : chapterCfg->getLevels()) {
    engine::GameObject& button =
        engine::instantiate(levelItemTemplate, *node, "Level_" + std::to_string(levelCfg.level));
    if (LevelItem* item = button.getComponent<LevelItem>()) item->InitWithConfig(chapter, levelCfg);
    engine::RectTransform::of(button).setLocalScale({1.0f, 1.0f});
  }
}

}  // namespace velkan
