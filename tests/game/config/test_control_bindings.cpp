// The players' key and pad bindings: the stored entries and their exact
// names, remapping with conflicts and reserved inputs refused (naming the
// holder), resetting one table, and hand-edited files that never bind one
// input twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log_capture.h"
#include "engine/prefs.h"
#include "game/config/control_bindings.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

using engine::Key;
using engine::PadButton;
using A = ControlAction;
using D = ControlDevice;

// Each test gets its own fixture object from googletest, and so an empty directory and preference
// store; nothing one test saves can reach another.
class ControlBindingsTest : public ::testing::Test {
 protected:
  // Declared before prefs because members are built in this order and prefs needs the path; on the
  // way out prefs is destroyed first, while the directory still exists.
  test_support::TempDir dir;
  engine::Prefs prefs{dir.path()};
};

TEST_F(ControlBindingsTest, SavingWritesEveryEntryUnderItsExactKey) {
  ControlBindings b = ControlBindings::defaults();
  // The bind calls return a refusal or nothing, so a false result means the key was accepted.
  ASSERT_FALSE(b.bindKey(2, A::HeavyKick, Key::Q));
  ASSERT_FALSE(b.bindPad(2, A::Special, PadButton::RightTrigger));
  b.save(prefs);
  // Player 1's entries start with plain "keys" or "pad", player 2's with "keys2" or "pad2".
  // Several inputs for one action are joined by commas without spaces, and a remapped action such
  // as keys2.hk holds the new input alone.
  const std::pair<const char*, const char*> expected[] = {
      {"keys.left", "a,left"},  {"keys.up", "w,up"},    {"keys.special", "l,space"},
      {"keys2.left", "f"},      {"keys2.down", "g"},    {"keys2.lp", "1"},
      {"keys2.hk", "q"},        {"pad.left", "left"},   {"pad.lp", "x"},
      {"pad.special", "lb,rb"}, {"pad2.hp", "y"},       {"pad2.special", "rt"},
      {"pad2.lk", "a"},         {"keys2.special", "5"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(prefs.getString(key), value) << key;
  // Written and read back, the table is the same.
  EXPECT_EQ(ControlBindings::load(prefs), b);
  // A second store opened on the same directory finds the bindings only if the save reached the
  // disk, not just the memory of prefs.
  engine::Prefs reopened(dir.path());
  EXPECT_EQ(ControlBindings::load(reopened), b);
}

TEST_F(ControlBindingsTest, RemappingRefusesHeldAndReservedInputsAndChangesNothing) {
  struct Case {
    const char* what;
    int player;
    D device;
    A action;
    int code;  // Key or PadButton
    std::string refusal;
  };
  const Case cases[] = {
      {"player 1's own key", 1, D::Keyboard, A::LightKick, static_cast<int>(Key::Z),
       "Z is already player 1's Light Punch"},
      {"the other player's key", 1, D::Keyboard, A::Up, static_cast<int>(Key::T), "T is already player 2's Jump"},
      {"pause key", 2, D::Keyboard, A::Special, static_cast<int>(Key::P), "P is kept for the menus and the pause"},
      {"menu key", 1, D::Keyboard, A::Left, static_cast<int>(Key::Return),
       "Return is kept for the menus and the pause"},
      {"training aid key", 1, D::Keyboard, A::Left, static_cast<int>(Key::F3),
       "F3 is kept for the menus and the pause"},
      {"own pad button", 2, D::Pad, A::LightPunch, static_cast<int>(PadButton::Y),
       "Pad Y is already player 2's Heavy Punch"},
      {"pad start", 1, D::Pad, A::HeavyKick, static_cast<int>(PadButton::Start),
       "Pad Start is kept for the menus and the pause"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh table per case, so the comparison with the defaults below shows what this one
    // refused call did.
    ControlBindings b = ControlBindings::defaults();
    const auto refusal = c.device == D::Keyboard ? b.bindKey(c.player, c.action, static_cast<Key>(c.code))
                                                 : b.bindPad(c.player, c.action, static_cast<PadButton>(c.code));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, c.refusal);
    EXPECT_EQ(b, ControlBindings::defaults());
  }
  // Each player has a pad of their own: the same button serves both.
  ControlBindings b = ControlBindings::defaults();
  // This must come before the next bind: it replaces Light Punch's whole list, so player 2's pad
  // gives up what that action held before X is asked for by Heavy Kick.
  EXPECT_FALSE(b.bindPad(2, A::LightPunch, PadButton::RightTrigger));
  EXPECT_FALSE(b.bindPad(2, A::HeavyKick, PadButton::X));
  EXPECT_EQ(b.padButtons(2, A::HeavyKick), std::vector<PadButton>{PadButton::X});
  EXPECT_EQ(b.padButtons(1, A::LightPunch), std::vector<PadButton>{PadButton::X});
  // Binding an action's own key again, or a free one, replaces its list.
  EXPECT_FALSE(b.bindKey(1, A::Left, Key::Left));
  // Left starts as A and the left arrow. Binding the arrow alone drops A, which is why Right can
  // take it next.
  EXPECT_EQ(b.keys(1, A::Left), std::vector<Key>{Key::Left});
  EXPECT_FALSE(b.bindKey(1, A::Right, Key::A));  // freed just above
  EXPECT_EQ(b.describe(1, D::Keyboard, A::Right), "A");
}

TEST_F(ControlBindingsTest, ResetGivesOneTableItsDefaultsBackAndTakesThemFromTheOtherPlayer) {
  ControlBindings b = ControlBindings::defaults();
  // Light Punch starts as U and Z, and the keyboard is shared, so player 2 can have U only after
  // this bind lets go of it.
  ASSERT_FALSE(b.bindKey(1, A::LightPunch, Key::Q));
  ASSERT_FALSE(b.bindKey(2, A::LightPunch, Key::U));  // freed by player 1
  ASSERT_FALSE(b.bindPad(1, A::Special, PadButton::LeftTrigger));
  // Taking U back leaves player 2's Light Punch with no key at all: its own default was replaced
  // when U was bound and returns only with the keyboard reset of player 2 further down.
  b.reset(1, D::Keyboard);
  EXPECT_EQ(b.keys(1, A::LightPunch), (std::vector<Key>{Key::U, Key::Z}));
  EXPECT_EQ(b.describe(2, D::Keyboard, A::LightPunch), "-");                               // U went back to player 1
  EXPECT_EQ(b.padButtons(1, A::Special), std::vector<PadButton>{PadButton::LeftTrigger});  // the pad is kept
  b.reset(1, D::Pad);
  b.reset(2, D::Keyboard);
  EXPECT_EQ(b, ControlBindings::defaults());
}

TEST_F(ControlBindingsTest, HandEditedEntriesNeverBindOneInputTwice) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> stored;
    // The action looked at afterwards, which need not be the one stored: in the first case keys.lp
    // is stored and Left is checked.
    int player;
    A action;
    std::vector<Key> expected;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"a stored key leaves a default holder", {{"keys.lp", "q, a"}}, 1, A::Left, {Key::Left}, ""},
      {"the first stored holder wins",
       {{"keys.lp", "q"}, {"keys2.hp", "q"}},
       2,
       A::HeavyPunch,
       {Key::Num2},
       "ControlBindings: \"q\" in keys2.hp is unknown, reserved or already bound; keys2.hp keeps its default"},
      {"an unknown name",
       {{"keys.special", "l,nosuchkey"}},
       1,
       A::Special,
       {Key::L, Key::Space},
       "ControlBindings: \"nosuchkey\" in keys.special is unknown, reserved or already bound; keys.special keeps its "
       "default"},
      {"a reserved key",
       {{"keys2.up", "escape"}},
       2,
       A::Up,
       {Key::T},
       "ControlBindings: \"escape\" in keys2.up is unknown, reserved or already bound; keys2.up keeps its default"},
      {"an empty entry", {{"keys.down", " "}}, 1, A::Down, {Key::S, Key::Down}, ""},
      {"a key moved between two stored actions", {{"keys.lp", "i"}, {"keys.hp", "u"}}, 1, A::HeavyPunch, {Key::U}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is shared by the whole loop, so entries of the case before would otherwise still
    // be loaded.
    prefs.deleteAll();
    for (const auto& [key, value] : c.stored) prefs.setString(key, value);
    // Has to exist before the load, whose warnings it collects; a new one per case keeps earlier
    // warnings out.
    engine::LogCapture log;
    const ControlBindings b = ControlBindings::load(prefs);
    EXPECT_EQ(b.keys(c.player, c.action), c.expected);
    if (*c.warning) {
      EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning));
    } else {
      // Looks for the prefix alone, so a warning about any entry fails the case.
      EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "ControlBindings"));
    }
    // Whatever was stored, no key serves two actions.
    std::vector<Key> seen;
    // Both players' keys go into one list because they share a keyboard; a key listed twice within
    // one action would fail too.
    for (int p = 1; p <= 2; ++p) {
      for (int a = 0; a < kControlActionCount; ++a) {
        for (Key k : b.keys(p, static_cast<A>(a))) {
          EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 0) << engine::keyName(k);
          seen.push_back(k);
        }
      }
    }
  }
}

TEST_F(ControlBindingsTest, StoredPadNamesAreReadCaseInsensitively) {
  prefs.setString("pad2.hk", "LT");
  // X is already this action's own button, so naming it again is no conflict.
  prefs.setString("pad.lp", "rt, x");
  const ControlBindings b = ControlBindings::load(prefs);
  EXPECT_EQ(b.padButtons(2, A::HeavyKick), std::vector<PadButton>{PadButton::LeftTrigger});
  // Buttons are shown in the order they were stored, and Left, which has no entry here, shows its
  // default.
  EXPECT_EQ(b.describe(1, D::Pad, A::LightPunch), "Pad RT / Pad X");
  EXPECT_EQ(b.describe(1, D::Pad, A::Left), "Pad Left");
}

}  // namespace
}  // namespace velkan
