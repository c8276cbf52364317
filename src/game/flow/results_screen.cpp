/*
 * Builds the result labels and buttons once, empty, and fills them when the screen starts. fill()
 * reads LastFightOutcome, so the outcome must be stored there before start() runs; it also sets
 * nextLevel_ and waitingForStorage_, on which the Next button and update() depend. The ways out
 * share leaving_, which lets the first choice win while its fade or scene change is under way.
 * Labels and buttons are found again by object name, so the names in build() and fill() must
 * agree.
 */
#include "game/flow/results_screen.h"

#include <array>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_dispatcher.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_label.h"
#include "fight/records/fight_globals.h"
#include "fight/records/texts.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "fight/screens/screen_widgets.h"
#include "game/battle/fight_outcome.h"
#include "game/battle/fight_result_store.h"
#include "game/battle/velkan_battle.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_levels.h"
#include "game/flow/screen_switcher.h"
#include "game/ui/menu_widgets.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

constexpr engine::Color kBackdrop{14, 16, 30, 255};
constexpr engine::Color kWarning{255, 120, 110, 255};
// Below the battle HUD (bars, names, timer, pause button end at y 180).
constexpr float kTitleY = 220.0f;
// The button row above the banner: centres kButtonPitch apart.
constexpr float kButtonRowY = 624.0f;
// With buttons 260 wide, a pitch of 300 leaves a gap of 40 between neighbours.
constexpr float kButtonPitch = 300.0f;
constexpr engine::Vec2 kButtonSize{260.0f, 60.0f};

// The shown buttons of the row, centred on the canvas as a group (the row
// without Next level is not left-heavy).
void centreButtonRow(engine::GameObject& root, bool withNext) {
  // NextButton has to stay last, because a row of two simply stops before it.
  const char* names[] = {"MapButton", "RetryButton", "NextButton"};
  const int shown = withNext ? 3 : 2;
  // Three buttons start at 640 - 300 = 340 and sit at 340, 640 and 940; two start at 640 - 150 =
  // 490 and sit at 490 and 790.
  const float first = 640.0f - kButtonPitch * static_cast<float>(shown - 1) * 0.5f;
  for (int i = 0; i < shown; ++i) {
    if (engine::GameObject* button = root.findDescendant(names[i])) {
      const engine::Vec2 centre{first + kButtonPitch * static_cast<float>(i), kButtonRowY};
      // place() is given the corner, so half the size is taken off the centre: a button centred on
      // (490, 624) starts at (360, 594).
      engine::RectTransform::of(*button).place({0.0f, 0.0f}, kButtonSize, centre - kButtonSize * 0.5f);
    }
  }
}

// The chapter and the number shown to the player are both derived from the single level code.
std::string levelName(std::int32_t level) {
  return fight::text("results.level", {{"%chapter%", fight::format::count(LevelConfig::chapterOf(level))},
                                       {"%level%", fight::format::count(LevelConfig::numberOf(level))}});
}

// The label starts empty; its text comes later from fill(). Wrapping keeps long translated texts
// within the given width.
engine::UiLabel& line(engine::GameObject& root, const char* name, engine::Vec2 center, engine::Vec2 size,
                      float fontSize, engine::Color color = engine::colors::kWhite) {
  engine::UiLabel& label = menu::addText(root, name, "", center, size, fontSize, color);
  label.setWordWrap(true);
  return label;
}

}  // namespace

void ResultsScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, kBackdrop);
  fight::addCaption(root, "Title", "", {640.0f, kTitleY}, 56.0f);
  line(root, "LevelText", {640.0f, 276.0f}, {500.0f, 36.0f}, 28.0f, menu::kGold);
  std::array<engine::GameObject*, 3> marks{};
  menu::addStarRow(root, "StarsRow", {640.0f, 330.0f}, 56.0f, marks);
  line(root, "BestText", {640.0f, 378.0f}, {500.0f, 28.0f}, 22.0f);
  // The two columns span x 100 to 620 and 660 to 1180, and both end at y 515, where the next-star
  // line begins.
  line(root, "StatsText", {360.0f, 460.0f}, {520.0f, 110.0f}, 22.0f);
  line(root, "RewardsText", {920.0f, 460.0f}, {520.0f, 110.0f}, 22.0f, menu::kGold);
  line(root, "NextStarText", {640.0f, 530.0f}, {1000.0f, 30.0f}, 22.0f, engine::Color{150, 210, 255, 255});
  // One line at the reference width, so it stays clear of the hint above and the buttons below.
  line(root, "StorageText", {640.0f, 566.0f}, {1200.0f, 30.0f}, 20.0f, kWarning);
  ResultsScreen& screen = root.addComponent<ResultsScreen>();
  // The button callbacks hold a handle, not a raw pointer, and test it before use, since a button
  // may outlive the screen component.
  engine::Handle<ResultsScreen> self(&screen);
  struct Entry {
    const char* name;
    const char* key;
    float x;
    void (ResultsScreen::*action)();
  };
  // These x values are the three-button positions; fill() places the row again once it knows
  // whether Next is shown.
  const Entry entries[] = {{"MapButton", "results.map", 640.0f - kButtonPitch, &ResultsScreen::GoToMap},
                           {"RetryButton", "results.retry", 640.0f, &ResultsScreen::RepeatBattle},
                           {"NextButton", "results.nextLevel", 640.0f + kButtonPitch, &ResultsScreen::GoToNextLevel}};
  for (const Entry& entry : entries) {
    // Copied out of the table because the callback runs long after this local array is gone.
    auto action = entry.action;
    fight::addButton(root, entry.name, fight::text(entry.key), {entry.x, kButtonRowY},
                     [self, action] {
                       if (ResultsScreen* s = self.get()) {
                         menu::playButton();
                         (s->*action)();
                       }
                     },
                     kButtonSize);
  }
}

// Walks the configured order instead of adding one to the code, so it crosses chapters: with
// levels 11, 12 and then 21, asking for 12 sets found on the last level of the first chapter and
// returns 21. An unknown level gives 0, just like the last one.
std::int32_t ResultsScreen::nextLevelOf(std::int32_t level) {
  bool found = false;
  for (const ChapterConfig& chapter : VelkanGameConfig::config().GetChaptersConfig()) {
    for (const LevelConfig& config : chapter.getLevels()) {
      if (found) return config.level;
      found = config.level == level;
    }
  }
  return 0;
}

std::string ResultsScreen::statsText(const FightOutcome& o) {
  using fight::format::count;
  // One fact per line: rounds, time and life are there in any case, the revive line only when a
  // revive was used.
  std::string text = fight::text("results.rounds", {{"%won%", count(o.roundsWon)}, {"%lost%", count(o.roundsLost)}});
  text += "\n" + fight::text("results.timeLeft", {{"%time%", fight::format::seconds(o.timeLeftSeconds)}});
  text += "\n" + fight::text("results.lifeLeft", {{"%life%", fight::format::percentValue(o.lifeLeftPercent)}});
  if (o.revives > 0) {
    // Each revive gave the opponent's last round back: the count above has it once.
    const std::string revived = fight::format::counted(o.revives, "results.revived");
    // The gem cost is named only when gems were paid; otherwise the bare revive count is shown.
    text += "\n" + (o.reviveGems > 0 ? fight::text("results.reviveGems", {{"%revived%", revived},
                                                                          {"%gems%", fight::format::counted(o.reviveGems, "unit.gems")}})
                                     : revived);
  }
  return text;
}

std::string ResultsScreen::rewardsText(const FightOutcome& o) {
  std::string text;
  // Rewards come first, then used boosters, each closed by a newline.
  for (const FightOutcome::Reward& reward : o.rewards) text += reward.text + "\n";
  for (const std::string& booster : o.boostersUsed) text += fight::text("results.boosterUsed", {{"%booster%", booster}}) + "\n";
  // This test must come before pop_back(), which is undefined on an empty string; after it, there
  // is one trailing newline to drop.
  if (text.empty()) return fight::text("results.noReward");
  text.pop_back();
  return text;
}

void ResultsScreen::start() { fill(); }

void ResultsScreen::update() {
  // The keeper stores a waiting result as soon as it can; the line says so.
  if (!waitingForStorage_ || FightResultStore::getInstance().waiting() > 0) return;
  // Cleared before the label is touched, so the text changes once and later frames return at the
  // top.
  waitingForStorage_ = false;
  if (engine::GameObject* object = gameObject().findDescendant("StorageText")) {
    if (auto* label = object->getComponent<engine::UiLabel>()) label->setText(fight::text(kSavedNowKey));
  }
}

void ResultsScreen::fill() {
  const FightOutcome& o = LastFightOutcome::getInstance().outcome;
  engine::GameObject& root = gameObject();
  // A template without one of these labels is accepted: its text is just skipped.
  auto set = [&root](const char* name, const std::string& text) {
    if (engine::GameObject* object = root.findDescendant(name)) {
      if (auto* label = object->getComponent<engine::UiLabel>()) label->setText(text);
    }
  };
  set("Title", fight::text(o.won ? "results.victory" : "results.defeated"));
  set("LevelText", o.levelCode > 0 ? levelName(o.levelCode) : "");
  // With 2 stars, Star1 and Star2 are switched on and Star3 off.
  for (int i = 1; i <= 3; ++i) {
    if (engine::GameObject* star = root.findDescendant("Star" + std::to_string(i))) star->setActive(o.stars >= i);
  }
  set("BestText", fight::text("results.best", {{"%stars%", fight::format::counted(o.bestStars, "unit.stars")}}));
  set("StatsText", statsText(o));
  set("RewardsText", rewardsText(o));
  set("NextStarText", o.stars < 3 ? FightOutcome::nextStarHint(o.bestStars) : "");
  // A non-empty storage error doubles as the flag that makes update() watch the store.
  waitingForStorage_ = !o.storageError.empty();
  set("StorageText", waitingForStorage_ ? fight::text(kNotSavedYetKey, {{"%reason%", o.storageError}}) : "");
  // After a loss this stays 0, which hides Next and also makes GoToNextLevel() do nothing.
  nextLevel_ = o.won ? nextLevelOf(o.levelCode) : 0;
  const bool nextOpen = nextLevel_ > 0 && DataLevels::getInstance().isLevelUnlocked(nextLevel_);
  if (engine::GameObject* next = root.findDescendant("NextButton")) next->setActive(nextOpen);
  centreButtonRow(root, nextOpen);
  // The keyboard starts on the next step: the next level after a win, the
  // same level again after a loss.
  const char* firstStep = !o.won ? "RetryButton" : nextOpen ? "NextButton" : "MapButton";
  // firstStep names a button that is shown: Next is chosen only when it is open, and a win without
  // an open next level falls back to Map.
  if (engine::GameObject* button = root.findDescendant(firstStep)) {
    if (auto* element = button->getComponent<engine::UiButton>()) {
      element->setNavRole(engine::UiNavRole::Primary);
      if (auto* dispatcher = engine::UiInputDispatcher::find(app())) dispatcher->navigator().preferFocus(element);
    }
  }
}

// The first half of the fade covers the picture; only then does the fight start, with the other
// half as its own fade time.
void ResultsScreen::RepeatBattle() {
  if (leaving_) return;  // one way out
  leaving_ = true;
  const fight::GameGUI& gui = ScreenSwitcher::gui();
  const float fadeTime = gui.screenFadeDuration;
  fight::ScreenFader::Fade(gui.gameFadeColor, false, fadeTime * 0.5f, 0.0f,
                           [fadeTime] { fight::FightMain::StartGame(fadeTime * 0.5f); });
}

void ResultsScreen::GoToMap() {
  if (leaving_) return;
  // The entry is stored before the scene changes, because the menu scene picks its first screen
  // from it.
  ScreenSwitcher::setPendingEntry(ScreenSwitcher::MenuEntry::Levels);
  leaveToMenus();
}

void ResultsScreen::GoToNextLevel() {
  if (leaving_ || nextLevel_ <= 0) return;
  fight::FightGlobals& g = fight::FightGlobals::getInstance();
  // Level and chapter are set together, so the hero selection belongs to the new level;
  // ScreenSwitcher::resetStoryState() leaves both untouched.
  g.currentLevelCode = nextLevel_;
  g.currentChapter = LevelConfig::chapterOf(nextLevel_);
  ScreenSwitcher::setPendingEntry(ScreenSwitcher::MenuEntry::StoryLevel);
  leaveToMenus();
}

void ResultsScreen::leaveToMenus() {
  leaving_ = true;
  // A pause is lifted before the scene goes; without a battle instance there is nothing to lift.
  if (VelkanBattle* battle = VelkanBattle::instance) battle->PauseGame(false);
  const fight::GameGUI& gui = ScreenSwitcher::gui();
  fight::ScreenFader::Fade(gui.gameFadeColor, true, gui.screenFadeDuration * 0.5f, 0.0f, nullptr);
  // Hidden through the switcher before the scene is replaced, so OnHide() still runs on a live
  // screen.
  ScreenSwitcher::HideScreen(ScreenSwitcher::currentScreen.get());
  engine::App::current().loadScene(fight::FightMain::kMainScene);
}

}  // namespace velkan
