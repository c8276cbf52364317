// The chapter and level selection through the real menus: first-run tiles,
// stars and locks, the pager and its stored page, and the level buttons.

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_page_view.h"
#include "engine/ui/ui_picture.h"
#include "engine/ui/ui_tap.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "game/data/data_levels.h"
#include "game/flow/chapters_page_manager.h"
#include "game/flow/levels_screen.h"
#include "tests/game/fixture/ui_fixture.h"

namespace velkan {
namespace {

// Opens the level selection from the main menu and checks what it shows against the stored
// progress and the stored page. Progress is written straight to the level data before the screen
// opens, so no fight has to be played. Pages are turned by swipe, button or key, and each turn is
// followed through the pager, the chapter title and the saved preference. Pages count from 0 and
// chapters from 1, so page 1 is chapter 2.
class LevelsScreenTest : public testing::UiFixture {
 protected:
  void openLevels() {
    ASSERT_TRUE(tapAndSettle("StoryButton"));
    ASSERT_NE(screen<LevelsScreen>(), nullptr);
  }
  // Usable only while the level selection is open, since it goes through the page manager's
  // instance; call openLevels() first.
  engine::UiPageView& pager() { return *ChaptersPageManager::s_instance->pageView; }
  // Tiles share child names such as StarsText and LockIcon, so the search starts inside one tile.
  // The result is null when the tile or the child does not exist.
  engine::GameObject* inChapterTile(int chapter, const std::string& child) {
    engine::GameObject* tile = find("Chapter_" + std::to_string(chapter));
    return tile ? tile->findDescendant(child) : nullptr;
  }
  engine::GameObject* inLevel(int code, const std::string& child) {
    engine::GameObject* button = find("Level_" + std::to_string(code));
    return button ? button->findDescendant(child) : nullptr;
  }
  // Drags 320 units to the left across the pager's centre, which turns to the next page, then
  // gives the page time to come to rest before anything is read.
  void swipeLeft() {
    const engine::Rect r = pager().rect();
    engine::swipe(*app, r.center() + engine::Vec2{160.0f, 0.0f}, r.center() - engine::Vec2{160.0f, 0.0f});
    runSeconds(0.6);
  }
  // Null counts as not active, so the result of a lookup can be passed in directly.
  static bool active(engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); }
  static void win(int level, int stars) { DataLevels::getInstance().Pass(level, stars, {}); }
};

TEST_F(LevelsScreenTest, FirstRunShowsChapterOneWithNoStarsAndLocksBeyondTheFirstLevel) {
  openLevels();
  EXPECT_EQ(pager().getCurrentPageIndex(), 0);
  EXPECT_EQ(pager().pageCount(), 6);
  EXPECT_EQ(text("ChapterTitle"), "Chapter 1");
  EXPECT_FALSE(text("ChapterName").empty());
  // Nine is three levels with up to three stars each.
  EXPECT_EQ(inChapterTile(1, "StarsText")->getComponent<engine::UiLabel>()->text(), "0/9");
  EXPECT_TRUE(active(inChapterTile(1, "StarsText")));
  EXPECT_FALSE(active(inChapterTile(1, "LockIcon")));
  // A closed chapter says what opens it.
  EXPECT_EQ(inChapterTile(2, "StarsText")->getComponent<engine::UiLabel>()->text(),
            "Finish chapter 1 to open chapter 2");
  EXPECT_TRUE(active(inChapterTile(2, "LockIcon")));
  EXPECT_EQ(inLevel(101, "Title")->getComponent<engine::UiLabel>()->text(), "1-1");
  EXPECT_FALSE(active(inLevel(101, "LockIcon")));
  EXPECT_FALSE(active(inLevel(101, "StarsNode")));
  EXPECT_TRUE(active(inLevel(102, "LockIcon")));
  EXPECT_TRUE(active(inLevel(103, "LockIcon")));
  // Only the shown chapter has level buttons, so chapter 2's first one does not exist yet.
  EXPECT_EQ(find("Level_201"), nullptr);
  // A tap on a locked level stays on the map and names the level that opens it.
  ASSERT_TRUE(tap("Level_102"));
  EXPECT_EQ(textIn("MessageDialog", "Message"), "Win level 1-1 to unlock level 1-2");
  EXPECT_EQ(screenName(), "LevelsScreen");
}

TEST_F(LevelsScreenTest, ChapterTileShowsItsHerosBigPortraitAndLevelsTheirStagePictures) {
  openLevels();
  // Chapter 1 is fought against hero 3 on stages 1, 2, 3 (assets/config/LevelsData).
  const std::string portrait = fight::FightMain::config().characters.at(2)->portraitBig;
  // A search from position 0 can match only at the very start, so a result of 0 means the name
  // begins with this prefix.
  EXPECT_EQ(portrait.rfind("portrait_big_", 0), 0u);
  EXPECT_EQ(inChapterTile(1, "Image")->getComponent<engine::UiPicture>()->texture(), portrait);
  EXPECT_EQ(inLevel(101, "Image")->getComponent<engine::UiPicture>()->texture(), "stage_1");
  EXPECT_EQ(inLevel(103, "Image")->getComponent<engine::UiPicture>()->texture(), "stage_3");
}

TEST_F(LevelsScreenTest, WonLevelsShowTheirStarsAndUnlockTheNext) {
  win(101, 2);
  win(102, 3);
  openLevels();
  engine::GameObject* stars = inLevel(101, "StarsNode");
  ASSERT_TRUE(active(stars));
  EXPECT_TRUE(active(stars->findChild("Star1")));
  EXPECT_TRUE(active(stars->findChild("Star2")));
  EXPECT_FALSE(active(stars->findChild("Star3")));
  EXPECT_TRUE(active(inLevel(102, "Star3")));
  EXPECT_FALSE(active(inLevel(103, "LockIcon")));
  // Two stars from level 101 and three from 102 make five.
  EXPECT_EQ(inChapterTile(1, "StarsText")->getComponent<engine::UiLabel>()->text(), "5/9");
}

TEST_F(LevelsScreenTest, SwipeStoresThePageAndReEntryAndTheNextRunShowIt) {
  openLevels();
  swipeLeft();
  EXPECT_EQ(pager().getCurrentPageIndex(), 1);
  // The default of -1 is no valid page, so a preference that was never written cannot pass for a
  // stored one.
  EXPECT_EQ(app->prefs().getInt("levels_page", -1), 1);
  EXPECT_EQ(text("ChapterTitle"), "Chapter 2");
  EXPECT_EQ(fight::FightGlobals::getInstance().currentChapter, 2);
  EXPECT_NE(find("Level_201"), nullptr);
  EXPECT_EQ(find("Level_101"), nullptr);  // the buttons were rebuilt

  ASSERT_TRUE(tapAndSettle("BackButton"));
  openLevels();
  EXPECT_EQ(pager().getCurrentPageIndex(), 1);
  EXPECT_EQ(text("ChapterTitle"), "Chapter 2");

  // Starts the game anew, so the page can no longer come from the screen just left; the stored
  // preference has to bring it back.
  startGame();
  openLevels();
  EXPECT_EQ(pager().getCurrentPageIndex(), 1);
  EXPECT_NE(find("Level_204"), nullptr);
}

// Pages turn without a drag too: by the buttons beside the pager and by the
// keys Q and E, one page at a time, never past the first or the last.
TEST_F(LevelsScreenTest, ButtonsAndKeysTurnThePagesAndStopAtBothEnds) {
  openLevels();
  struct Turn {
    const char* how;
    int expectedPage;
  };
  // The pages follow from one another: the previous button on page 0 stays there, then the turns
  // lead to 1, 2, back to 1, 2 and 3. Reordering the entries changes the expected pages.
  const Turn turns[] = {
      {"PreviousChapterButton", 0}, {"NextChapterButton", 1}, {"key E", 2}, {"key Q", 1}, {"key E", 2},
      {"NextChapterButton", 3}};
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.how);
    const std::string how = turn.how;
    if (how == "key E" || how == "key Q") {
      const engine::Key key = how == "key E" ? ChaptersPageManager::kNextKey : ChaptersPageManager::kPreviousKey;
      // The key is down for exactly one frame, which must turn one page and no more.
      app->input().keyDown(key);
      app->stepFrame();
      app->input().keyUp(key);
    } else {
      ASSERT_TRUE(tap(how));
    }
    runSeconds(0.6);
    EXPECT_EQ(pager().getCurrentPageIndex(), turn.expectedPage);
    EXPECT_EQ(text("ChapterTitle"), "Chapter " + std::to_string(turn.expectedPage + 1));
    // This holds even for the first entry, which turns nothing: page 0 is expected in the
    // preferences, not the default of -1.
    EXPECT_EQ(app->prefs().getInt("levels_page", -1), turn.expectedPage);
  }
  // The last page: a further turn changes nothing.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tap("NextChapterButton"));
  // The loop left page 3 and the last of the six is page 5, so two of the three taps turn a page
  // and the third has nowhere to go.
  runSeconds(0.6);
  EXPECT_EQ(pager().getCurrentPageIndex(), pager().pageCount() - 1);
  EXPECT_FALSE(ChaptersPageManager::s_instance->TurnPage(1));
}

TEST_F(LevelsScreenTest, AStoredPageThatNoLongerExistsShowsTheFirstPage) {
  // Page 40 lies far beyond the six pages. The screen falls back to the first page, not the
  // nearest one, and the stored value is corrected to 0 as well.
  app->prefs().setInt("levels_page", 40);
  openLevels();
  EXPECT_EQ(pager().getCurrentPageIndex(), 0);
  EXPECT_EQ(text("ChapterTitle"), "Chapter 1");
  EXPECT_EQ(app->prefs().getInt("levels_page", -1), 0);
}

TEST_F(LevelsScreenTest, TappingALockedLevelChangesNeitherTheLevelNorTheScreen) {
  openLevels();
  // Cleared first so that a tap which wrongly chose the level would show as 102.
  fight::FightGlobals::getInstance().currentLevelCode = 0;
  EXPECT_TRUE(tapAndSettle("Level_102"));                             // the button takes the tap...
  EXPECT_EQ(fight::FightGlobals::getInstance().currentLevelCode, 0);  // ...and ignores it
  EXPECT_EQ(screenName(), "LevelsScreen");
}

TEST_F(LevelsScreenTest, TappingAnUnlockedLevelSetsTheCurrentLevelAndOpensTheHeroSelection) {
  // Level 203 is open only once the levels before it are won, so all of chapter 1 and the first
  // two of chapter 2 are passed here.
  for (int level : {101, 102, 103, 201, 202}) win(level, 1);
  openLevels();
  swipeLeft();
  ASSERT_TRUE(tap("Level_203"));
  EXPECT_EQ(fight::FightGlobals::getInstance().currentLevelCode, 203);
  EXPECT_EQ(fight::FightGlobals::getInstance().currentChapter, 2);
  // The level and chapter are already set by the tap itself; only the change of screen needs this
  // time.
  runSeconds(1.1);
  EXPECT_EQ(screenName(), "HeroSelectionScreen");
}

TEST_F(LevelsScreenTest, BackReturnsToTheMainMenuAndMarksTheScreenClosing) {
  openLevels();
  LevelsScreen* levels = screen<LevelsScreen>();
  ASSERT_TRUE(tap("BackButton"));
  // Read straight after the tap, before any time runs, while the pointer still refers to the open
  // screen. It must not be used once the main menu has taken over.
  EXPECT_TRUE(levels->closing);
  runSeconds(2.1);
  EXPECT_EQ(screenName(), "MainMenuScreen");
}

}  // namespace
}  // namespace velkan
