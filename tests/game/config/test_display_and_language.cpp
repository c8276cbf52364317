// The stored display mode (its exact entries, refused values, the order the
// settings screen offers, applied on every change) and the language choice
// (every file offered by its own name, English under a file that lacks a
// text, an unreadable or unsafe choice refused and English kept).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/log_capture.h"
#include "engine/prefs.h"
#include "fight/records/fight_globals.h"
#include "game/config/display_settings.h"
#include "game/config/language_choice.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

// Each test gets its own App and directory, but the display settings and the language texts are
// static or global and outlive a test, so whatever a test changes there can reach the next one.
class DisplayAndLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir.path() / "data";
    app = std::make_unique<engine::App>(options);
  }
  // A test's applier may hold a reference to a local vector, so it must be removed before a later
  // change could call it.
  void TearDown() override { DisplaySettings::setApplier({}); }
  // Refers to the texts in use, so each call after a new choice shows that choice.
  const fight::LanguageOptions& texts() { return fight::FightGlobals::getInstance().config.selectedLanguage; }
  std::filesystem::path langDir() { return dir.path() / "lang"; }

  // Declared before `app`, so it is destroyed after it and the directory outlasts the App that
  // uses it.
  test_support::TempDir dir;
  std::unique_ptr<engine::App> app;
};

TEST_F(DisplayAndLanguageTest, TheDisplayModeIsStoredExactlyAndAppliedOnEveryChange) {
  engine::Prefs& prefs = app->prefs();
  EXPECT_EQ(DisplaySettings::load(prefs), (WindowMode{false, 1280, 720}));
  std::vector<WindowMode> applied;
  DisplaySettings::setApplier([&applied](const WindowMode& m) { applied.push_back(m); });
  DisplaySettings::change(prefs, {false, 1600, 900});
  // The fallback of -1 tells a stored 0 from an entry that was never written.
  EXPECT_EQ(prefs.getInt("display_fullscreen", -1), 0);
  EXPECT_EQ(prefs.getString("window_size"), "1600x900");
  DisplaySettings::toggleFullscreen(prefs);  // F11
  EXPECT_EQ(prefs.getInt("display_fullscreen", -1), 1);
  EXPECT_EQ(prefs.getString("window_size"), "1600x900") << "the window size is kept for later";
  EXPECT_EQ(DisplaySettings::applyStored(prefs), (WindowMode{true, 1600, 900}));
  // One entry for each of the three calls: the change, the toggle and applyStored. The last two
  // are equal, because applyStored applies the mode even when it is already in use.
  EXPECT_EQ(applied, (std::vector<WindowMode>{{false, 1600, 900}, {true, 1600, 900}, {true, 1600, 900}}));

  // The settings screen's order: each window size, fullscreen, round again.
  WindowMode m{false, 960, 540};
  std::vector<std::string> seen;
  // Describes the mode after each move, so the 960x540 start is not listed first. There are five
  // modes, and the sixth move shows that the round begins again.
  for (int i = 0; i < 6; ++i) seen.push_back(DisplaySettings::describe(m = DisplaySettings::next(m)));
  EXPECT_EQ(seen, (std::vector<std::string>{"Window 1280x720", "Window 1600x900", "Window 1920x1080", "Fullscreen",
                                            "Window 960x540", "Window 1280x720"}));
}

TEST_F(DisplayAndLanguageTest, OnlyWindowsThatFitTheScreenAreOffered) {
  struct Case {
    int width, height;
    std::vector<std::string> cycle;  // from the smallest window, four steps
  };
  // A window as large as the screen still fits: 1920x1080 is offered on a 1920x1080 screen, while
  // on 1366x768 the sizes from 1600x900 up are skipped and fullscreen follows 1280x720.
  const Case cases[] = {
      {1366, 768, {"Window 1280x720", "Fullscreen", "Window 960x540", "Window 1280x720"}},
      {1920, 1080, {"Window 1280x720", "Window 1600x900", "Window 1920x1080", "Fullscreen"}},
      {800, 600, {"Fullscreen", "Window 960x540", "Fullscreen", "Window 960x540"}},  // the smallest always stays
      {0, 0, {"Window 1280x720", "Window 1600x900", "Window 1920x1080", "Fullscreen"}},  // unknown (headless)
  };
  for (const Case& c : cases) {
    DisplaySettings::setScreenSize(c.width, c.height);
    WindowMode m{false, 960, 540};
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) seen.push_back(DisplaySettings::describe(m = DisplaySettings::next(m)));
    EXPECT_EQ(seen, c.cycle) << c.width << "x" << c.height;
  }
  // The screen size is static, so it goes back to unknown; otherwise the last case's limit would
  // shorten the cycle for later tests.
  DisplaySettings::setScreenSize(0, 0);
  // Every change counts, F11 as well, so a screen showing the mode sees it move.
  const unsigned before = DisplaySettings::changeCount();
  // The count is shared by the whole process, so only its growth by two is checked, not its value.
  DisplaySettings::toggleFullscreen(app->prefs());
  DisplaySettings::change(app->prefs(), {false, 1280, 720});
  EXPECT_EQ(DisplaySettings::changeCount(), before + 2);
}

TEST_F(DisplayAndLanguageTest, AStoredWindowSizeThatIsNoSizeGivesTheDefaultWithAWarning) {
  // The whole text must be a size: a third number or a sign is refused, as is a size that is too
  // small. 99999x720 passes the minimum named in the warning and is refused all the same, so there
  // is an upper limit too.
  for (const char* bad : {"big", "1280x", "x720", "100x100", "1280x720x2", "-1280x720", "99999x720"}) {
    SCOPED_TRACE(bad);
    app->prefs().setString("window_size", bad);
    engine::LogCapture log;
    EXPECT_EQ(DisplaySettings::load(app->prefs()), (WindowMode{false, 1280, 720}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, std::string("DisplaySettings: window_size \"") + bad +
                                                            "\" is not WIDTHxHEIGHT of at least 640x360; the window "
                                                            "is 1280x720"));
  }
  // One leading space is enough to refuse the value: the width is the default 1280, while the same
  // text without the space gives 1024.
  app->prefs().setString("window_size", " 1024x576");
  EXPECT_EQ(DisplaySettings::load(app->prefs()).width, 1280);
  app->prefs().setString("window_size", "1024x576");
  EXPECT_EQ(DisplaySettings::load(app->prefs()), (WindowMode{false, 1024, 576}));
}

TEST_F(DisplayAndLanguageTest, EveryLanguageFileIsOfferedByItsOwnNameAndMissingTextsStayEnglish) {
  // What each file leaves out matters below: english.json has no "paused", partial.json has
  // neither a name nor "round", and broken.json stops in the middle of its JSON.
  dir.write("lang/english.json", R"({"languageName": "English", "back": "Back", "round": "Round"})");
  dir.write("lang/spanish.json", R"({"languageName": "Español", "back": "Atrás", "round": "Asalto"})");
  dir.write("lang/partial.json", R"({"back": "Zurück"})");
  dir.write("lang/broken.json", R"({"back": )");
  // The offers come in order of file name, not in the order the files were written.
  const auto offers = LanguageChoice::offered(langDir());
  std::vector<std::string> names;
  for (const auto& o : offers) names.push_back(o.file + "=" + o.name);
  // A file without its own name is offered by its file name; a broken one is not offered.
  EXPECT_EQ(names, (std::vector<std::string>{"english=English", "partial=partial", "spanish=Español"}));

  engine::Prefs& prefs = app->prefs();
  // Spanish goes first so that a leftover "Asalto" would show. The partial choice then takes its
  // texts from three places: "Zurück" from its own file, "Round" from english.json and "Paused"
  // from the built-in default.
  ASSERT_TRUE(LanguageChoice::choose(prefs, langDir(), "spanish"));
  EXPECT_EQ(texts().round, "Asalto");
  ASSERT_TRUE(LanguageChoice::choose(prefs, langDir(), "partial"));
  EXPECT_EQ(prefs.getString("language"), "partial");
  EXPECT_EQ(texts().back, "Zurück");
  EXPECT_EQ(texts().round, "Round") << "a text the file lacks is English, never the language chosen before";
  EXPECT_EQ(texts().paused, "Paused") << "English's own default where english.json lacks it too";

  struct Case {
    const char* file;
    const char* error;
  };
  // An empty error means that only the refusal is checked. The last name leads out of the language
  // directory into the App's data directory beside it, and is refused as a name, with an exact
  // message.
  const Case refused[] = {
      {"broken", ""},
      {"missing", ""},
      {"../data/prefs", "LanguageChoice: \"../data/prefs\" is not a language file name"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.file);
    engine::LogCapture log;
    // A refused choice must leave both the preference and the texts untouched, so the file has to
    // be read successfully before either is replaced.
    EXPECT_FALSE(LanguageChoice::choose(prefs, langDir(), c.file));
    EXPECT_EQ(prefs.getString("language"), "partial") << "the stored choice is kept";
    EXPECT_EQ(texts().back, "Zurück") << "the texts in use are kept";
    if (*c.error) {
      EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.error));
    }
  }

  // A stored language whose file went away: English at the next start.
  prefs.setString("language", "missing");
  engine::LogCapture log;
  // The texts in use are still those of partial.json, so "Back" shows that falling back really
  // loads English instead of leaving them as they are.
  LanguageChoice::applyStored(prefs, langDir());
  EXPECT_EQ(texts().back, "Back");
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "LanguageChoice: the stored language \"missing\" cannot be read; using English"));
  // Spanish is the last offer, so the next one wraps round to the first; a name that is not
  // offered gives english as well.
  EXPECT_EQ(LanguageChoice::next(offers, "spanish"), "english");
  EXPECT_EQ(LanguageChoice::next(offers, "gone"), "english");
}

}  // namespace
}  // namespace velkan
