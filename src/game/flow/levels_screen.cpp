/*
 * Lays out the chapter and level selection and wires its buttons. build creates the pager, the
 * chapter texts and an empty level container, then gives pointers to them and two template
 * functions to a ChaptersPageManager on the pager. The arrow buttons turn pages through that
 * manager, while Back goes through the screen component. The screen itself holds no chapter or
 * level data.
 */
#include "game/flow/levels_screen.h"

#include <tuple>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_page_view.h"
#include "engine/ui/ui_panel.h"
#include "fight/screens/screen_widgets.h"
#include "game/ui/chapter_grid_item.h"
#include "game/flow/chapters_page_manager.h"
#include "game/flow/level_item.h"
#include "game/ui/menu_widgets.h"
#include "game/flow/screen_switcher.h"
#include "fight/records/texts.h"

namespace velkan {

void LevelsScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{18, 22, 40, 255});
  fight::addTitle(root, fight::text("mainMenu.story"));
  LevelsScreen& screen = root.addComponent<LevelsScreen>();

  engine::GameObject& pager = menu::addBox(root, "ChaptersPager", {340.0f, 400.0f}, {440.0f, 500.0f});
  // Clipping cuts off whatever reaches beyond the pager's 440 by 500 box, such as a neighbouring
  // page during a swipe.
  pager.addComponent<engine::UiPageView>().setClipsChildren(true);
  // Clear of the Back button and of the banner below the pager.
  fight::addCaption(root, "SwipeHint", fight::text("levels.swipeHint"), {350.0f, 668.0f}, 20.0f);

  engine::UiLabel& title =
      menu::addText(root, "ChapterTitle", "", {900.0f, 190.0f}, {600.0f, 56.0f}, 40.0f, menu::kGold);
  engine::UiLabel& name = menu::addText(root, "ChapterName", "", {900.0f, 240.0f}, {600.0f, 44.0f}, 28.0f);
  engine::GameObject& levels = menu::addBox(root, "LevelsNode", {900.0f, 440.0f}, {640.0f, 330.0f});
  // The 150 by 150 cell equals the size LevelItem::build gives its root, so the two have to change
  // together.
  levels.addComponent<engine::UiLayoutGroup>(engine::UiLayoutDirection::Grid, engine::Vec2{150.0f, 150.0f}, 14.0f)
      .setCentered(true);

  // The manager sits on the pager's own object, where it finds its PageView.
  ChaptersPageManager& manager = pager.addComponent<ChaptersPageManager>();
  // The page's panel has alpha 0 and so paints nothing over the backdrop.
  manager.defPage = [](engine::GameObject& page) { page.addComponent<engine::UiPanel>(engine::Color{0, 0, 0, 0}); };
  manager.levelsNode = &levels;
  manager.chapterItemTemplate = &ChapterGridItem::build;
  manager.levelItemTemplate = &LevelItem::build;
  manager.chapterTitle = &title;
  manager.chapterName = &name;
  engine::Handle<ChaptersPageManager> pages(&manager);
  // Both arrows come from one loop, since they differ just in name, caption, x position and
  // direction: -1 turns back, 1 turns forward.
  for (const auto& [buttonName, caption, x, delta] :
       {std::tuple{"PreviousChapterButton", "<", 60.0f, -1}, std::tuple{"NextChapterButton", ">", 620.0f, 1}}) {
    // C++17 does not let a lambda capture a structured binding, so the step is first copied into a
    // plain local.
    const int step = delta;
    fight::addButton(root, buttonName, caption, {x, 400.0f},
                     [pages, step] {
                       if (ChaptersPageManager* m = pages.get()) {
                         menu::playButton();
                         m->TurnPage(step);
                       }
                     },
                     {64.0f, 110.0f});
  }

  engine::Handle<LevelsScreen> self(&screen);
  fight::addButton(root, "BackButton", fight::text("common.back"), {130.0f, 660.0f},
                   [self] {
                     if (LevelsScreen* s = self.get()) s->GoBack();
                   },
                   {200.0f, 60.0f});
}

void LevelsScreen::GoBack() {
  // Raised before the switch starts, so code that runs during the change already sees the screen
  // as leaving.
  closing = true;
  ScreenSwitcher::StartMainMenuScreen();
}

}  // namespace velkan
