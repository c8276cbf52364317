// The move list as a player reads it: inputs as arrows and button names,
// throws with their input, damage only where a move deals some; and its
// panel, which scrolls a long list and keeps every row above Close.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "fight/records/roster.h"
#include "game/battle/move_list_panel.h"
#include "game/battle/move_notation.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

using velkan::MoveListPanel;
using velkan::MoveNotation;

// Button masks combine with |, which yields an int; that is why the case taking either kick casts
// back to a byte.
constexpr std::uint8_t bit(fight::Button b) { return fight::buttonBit(b); }

// The default of 50 lets cases about the input ignore damage. Pass 0 for a move that deals none by
// itself.
fight::Move move(fight::MoveInput input, std::int32_t damage = 50) {
  fight::Move m;
  m.id = "m";
  m.input = input;
  m.damage = damage;
  return m;
}

struct NotationCase {
  const char* what;
  fight::Move move;
  const char* input;
};

TEST(MoveNotationTest, MotionsAreArrowsAndButtonsAreNamed) {
  // A throw needs both the throw direction in its input and the grab data, which move() does not
  // set. Back (-1) reads with an arrow in front, forward (1) without one.
  fight::Move throwBack = move({.throwInput = -1});
  throwBack.grab = fight::ThrowData{};
  fight::Move throwForward = move({.throwInput = 1});
  throwForward.grab = fight::ThrowData{};
  // The whole text is compared. Two buttons in a mask mean either one and are joined by a slash,
  // while a super reads as both punches although its mask here holds only the light one. Arrows
  // are written for a fighter facing right, so forward is →.
  const NotationCase cases[] = {
      {"quarter circle forward", move({.buttons = bit(fight::Button::LightPunch), .motion = fight::Motion::Qcf}),
       "↓ ↘ → + Light Punch"},
      {"quarter circle back, either kick",
       move({.buttons = static_cast<std::uint8_t>(bit(fight::Button::LightKick) | bit(fight::Button::HeavyKick)),
             .motion = fight::Motion::Qcb}),
       "↓ ↙ ← + Light Kick / Heavy Kick"},
      {"dragon punch", move({.buttons = bit(fight::Button::HeavyPunch), .motion = fight::Motion::Dp}),
       "→ ↓ ↘ + Heavy Punch"},
      {"crouching", move({.buttons = bit(fight::Button::LightKick), .stance = fight::MoveStance::Crouch}),
       "↓ + Light Kick"},
      {"in the air", move({.buttons = bit(fight::Button::HeavyKick), .stance = fight::MoveStance::Air}),
       "in the air: Heavy Kick"},
      {"command normal", move({.buttons = bit(fight::Button::HeavyPunch), .direction = 1}), "→ + Heavy Punch"},
      {"super", move({.buttons = bit(fight::Button::LightPunch), .super = true}),
       "Light Punch + Heavy Punch (full gauge)"},
      {"throw", throwForward, "Light Punch + Light Kick (close to the opponent)"},
      {"back throw", throwBack, "← + Light Punch + Light Kick (close to the opponent)"},
  };
  for (const NotationCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MoveNotation::input(c.move), c.input);
  }
}

TEST(MoveNotationTest, DamageIsWhatTheMoveDealsAndNoneIsNotNamed) {
  // The move itself deals 0 and its projectile 70, so the expected 70 can only come from the
  // projectile.
  fight::Move fireball = move({.motion = fight::Motion::Qcf}, 0);
  fireball.projectile = fight::ProjectileSpec{};
  fireball.projectile->damage = 70;
  EXPECT_EQ(MoveNotation::damage(fireball), 70);
  EXPECT_NE(MoveNotation::line(fireball).find("damage 70"), std::string::npos);
  // With no damage at all the word itself must be absent, not followed by a zero.
  const fight::Move feint = move({.buttons = bit(fight::Button::Special)}, 0);
  EXPECT_EQ(MoveNotation::damage(feint), 0);
  EXPECT_EQ(MoveNotation::line(feint).find("damage"), std::string::npos) << MoveNotation::line(feint);
}

// Every hero's list, as the game ships it.
TEST(MoveNotationTest, EveryHerosListReadsWithoutCodes) {
  std::vector<std::string> problems;
  const fight::Roster roster = fight::Roster::load(VELKAN_SOURCE_ASSETS, problems);
  // An empty roster would let the loops below pass without checking a single line.
  ASSERT_FALSE(roster.fighters().empty());
  for (const fight::FighterData& hero : roster.fighters()) {
    for (const fight::Move& m : hero.moves) {
      const std::string line = MoveNotation::line(m);
      SCOPED_TRACE(line);
      // The search is case-sensitive and matches inside words: "Heavy Kick" passes, but a move
      // name or detail containing a lowercase "lp", as in "help", would fail.
      for (const char* code : {"damage 0", "qcf", "qcb", "dp +", "lp", "hk", " - "}) {
        EXPECT_EQ(line.find(code), std::string::npos) << code;
      }
      if (m.grab) {
        EXPECT_NE(line.find("Light Punch + Light Kick"), std::string::npos);
      }
      EXPECT_NE(line.find('\n'), std::string::npos) << "name and input, then details";
    }
  }
}

// The members' order matters: dir is declared before app and so is destroyed after it, which keeps
// the data folder in place until the app is gone.
class MoveListPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    app = std::make_unique<engine::App>(options);
    engine::GameObject& canvas = app->createObject("Canvas");
    canvas.addComponent<engine::UiCanvas>();
    engine::RectTransform::of(canvas);
    panel = &MoveListPanel::build(canvas, [this] { ++closed; });
    // The list must be longer than kVisibleRows for the scrolling test. The text before the line
    // break is what shownRows() returns, and the rest is the details.
    for (int i = 0; i < 19; ++i) lines.push_back("Move " + std::to_string(i) + ":  input\ndetails");
    app->stepFrame();
  }
  engine::Rect rectOf(const char* name) { return engine::uiRect(*app->findByName(name)); }

  test_support::TempDir dir;
  std::unique_ptr<engine::App> app;
  MoveListPanel* panel = nullptr;
  std::vector<std::string> lines;
  int closed = 0;
};

TEST_F(MoveListPanelTest, ALongListScrollsWithinItsEnds) {
  panel->open(lines);
  app->stepFrame();
  ASSERT_TRUE(panel->isOpen());
  ASSERT_EQ(panel->shownRows().size(), static_cast<std::size_t>(MoveListPanel::kVisibleRows));
  EXPECT_EQ(panel->shownRows().front(), "Move 0:  input");
  // A scroll past the end stops with the last line, Move 18, in the bottom row, so the first row
  // is 19 minus the visible ones.
  panel->scroll(100);
  EXPECT_EQ(panel->firstRow(), 19 - MoveListPanel::kVisibleRows);
  EXPECT_EQ(panel->shownRows().back(), "Move 18:  input");
  // Three rows up counts from the clamped position. If the panel had stored the requested 100, it
  // would still stand at the end here.
  panel->scroll(-3);
  EXPECT_EQ(panel->firstRow(), 19 - MoveListPanel::kVisibleRows - 3);
  panel->scroll(-100);
  EXPECT_EQ(panel->firstRow(), 0);
  // The Down key scrolls one row a press.
  app->input().keyDown(engine::Key::Down);
  // The key is already up again when the frame runs, so a tap shorter than a frame must still
  // count as one press.
  app->input().keyUp(engine::Key::Down);
  app->stepFrame();
  EXPECT_EQ(panel->firstRow(), 1);
  // A short list does not scroll.
  panel->open({"Only:  one\nrow"});
  // For one line the end would be 1 - kVisibleRows, which is not above 0, so the limit has to stop
  // at 0. Opening also replaced the 19 lines without a close in between.
  panel->scroll(5);
  EXPECT_EQ(panel->firstRow(), 0);
  EXPECT_EQ(panel->shownRows(), std::vector<std::string>{"Only:  one"});
}

TEST_F(MoveListPanelTest, EveryRowIsAboveCloseAndCloseClosesIt) {
  panel->open(lines);
  app->stepFrame();
  const engine::Rect close = rectOf("CloseButton");
  for (int i = 0; i < MoveListPanel::kVisibleRows; ++i) {
    const std::string row = "MoveListDetails" + std::to_string(i);
    const engine::Rect r = rectOf(row.c_str());
    // y grows downwards, so y + h is the row's bottom edge and must not pass the button's top.
    EXPECT_LE(r.y + r.h, close.y) << row;
  }
  EXPECT_LE(close.y + close.h, 670.0f) << "clear of the banner";
  panel->close();
  EXPECT_FALSE(panel->isOpen());
  EXPECT_EQ(closed, 1);
  panel->close();
  EXPECT_EQ(closed, 1) << "closing a closed list does nothing";
}

}  // namespace
