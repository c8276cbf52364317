// The battle HUD: its subscriptions to the eighteen hub events, the bars,
// timer, alerts, combo counter and won-round markers it shows, its pause
// input and pause screen, and the game-end handler's screen switch.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/null_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_tap.h"
#include "fight/battle_view/battle_gui.h"
#include "fight/session/fight_session.h"
#include "tests/fight/test_controller_fake_hub.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

using fight::BattleGUI;
using fight_test::FakeHub;
using fight_test::ScriptedInput;

// The counters are static because the screen is created from a template and destroyed on resume:
// the test never holds the instance, and the counts must outlive it.
class PauseProbe : public fight::GameScreen {
 public:
  static int shows;
  static int hides;
  void OnShow() override { ++shows; }
  void OnHide() override { ++hides; }
};
int PauseProbe::shows = 0;
int PauseProbe::hides = 0;

// Runs the real HUD on the main canvas against a fake hub, with both seats played by scripted CPU
// input, so tests can fire hub events by hand and read the widgets after a frame.
class HudTest : public fight_test::ShellTest {
 public:
  // The order matters: startFightMain comes first because the configuration, the player
  // controllers and the canvas are used below, and the hub gets its gui before the first frame is
  // stepped.
  void SetUp() override {
    ShellTest::SetUp();
    startFightMain();
    globals().config.roundOptions.slowMotionKO = false;
    engine::GameObject& seats = app->createObject("Seats");
    for (int p = 1; p <= 2; ++p) {
      // Players count from 1 and the array from 0, so player 2's script is scripts[1].
      scripts[p - 1] = &seats.addComponent<ScriptedInput>();
      scripts[p - 1]->setPlayer(p);
      fight::FightMain::SetCPU(p, true);
      fight::FightMain::playerController(p)->setCpuController(scripts[p - 1]);
    }
    hub = &app->createObject("Battle").addComponent<FakeHub>();
    engine::GameObject& root = fight::FightMain::mainCanvas()->createChild("BattleGUI");
    BattleGUI::build(root);
    gui = root.getComponent<BattleGUI>();
    hub->gui = gui;
    // Static counts carry over from one test to the next, so each test starts them at zero.
    PauseProbe::shows = PauseProbe::hides = 0;
    app->stepFrame();
  }

  // A widget that is absent gives "<missing>", which differs from an empty text, so a comparison
  // fails readably instead of dereferencing null.
  std::string label(const char* name) {
    engine::GameObject* o = app->findByName(name);
    auto* l = o ? o->getComponent<engine::UiLabel>() : nullptr;
    return l ? l->text() : "<missing>";
  }
  // Looks at the whole parent chain: a widget under an inactive parent is not shown, and neither
  // is one that does not exist.
  bool shown(const char* name) {
    engine::GameObject* o = app->findByName(name);
    return o && o->activeInHierarchy();
  }
  // One entry for each hub event the HUD listens to. An event added to the HUD needs a line here
  // and a higher count in the test that compares against 18.
  std::vector<std::size_t> subscriberCounts() const {
    return {hub->OnLifePointsChange.subscriberCount(),
            hub->OnRoundBegins.subscriberCount(),
            hub->OnNewAlert.subscriberCount(),
            hub->OnHit.subscriberCount(),
            hub->OnBlock.subscriberCount(),
            hub->OnParry.subscriberCount(),
            hub->OnMove.subscriberCount(),
            hub->OnButton.subscriberCount(),
            hub->OnBasicMove.subscriberCount(),
            hub->OnBodyVisibilityChange.subscriberCount(),
            hub->OnParticleEffects.subscriberCount(),
            hub->OnGameBegin.subscriberCount(),
            hub->OnGameEnds.subscriberCount(),
            hub->OnRoundEnds.subscriberCount(),
            hub->OnGamePaused.subscriberCount(),
            hub->OnTimer.subscriberCount(),
            hub->OnTimeOver.subscriberCount(),
            hub->OnInput.subscriberCount()};
  }
  // Steps one frame with the key down and one after its release, so that a following press counts
  // as a new one.
  void pressKey(engine::Key key) {
    app->input().keyDown(key);
    app->stepFrame();
    app->input().keyUp(key);
    app->stepFrame();
  }

  std::array<ScriptedInput*, 2> scripts{};
  FakeHub* hub = nullptr;
  BattleGUI* gui = nullptr;
};

TEST_F(HudTest, ListensToAllEighteenEventsOnlyWhileShown) {
  EXPECT_EQ(subscriberCounts(), std::vector<std::size_t>(18, 1));
  gui->gameObject().setActive(false);
  EXPECT_EQ(subscriberCounts(), std::vector<std::size_t>(18, 0));
  gui->gameObject().setActive(true);
  EXPECT_EQ(subscriberCounts(), std::vector<std::size_t>(18, 1));
  gui->OnHide();
  EXPECT_FALSE(gui->subscribed());
  gui->OnShow();
  // A second OnShow in a row must not subscribe again: the counts stay at 1, where a doubled
  // handler would give 2.
  gui->OnShow();
  EXPECT_EQ(subscriberCounts(), std::vector<std::size_t>(18, 1));
}

TEST_F(HudTest, LifeBarsFollowLifeChangesAsFractions) {
  fight::CharacterInfo* p2 = hub->p2->character();
  hub->SetLifePoints(p2->lifePoints * 0.25f, p2);
  EXPECT_FLOAT_EQ(gui->lifeFill(2), 0.25f);
  EXPECT_FLOAT_EQ(gui->lifeFill(1), 1.0f);
  // Life below zero must read as an empty bar, not as a negative fraction.
  hub->SetLifePoints(-5.0f, p2);
  EXPECT_FLOAT_EQ(gui->lifeFill(2), 0.0f);
  // The fraction is up to date as soon as the event fires, but the widget's rectangle is checked
  // only after a frame.
  app->stepFrame();
  engine::GameObject* fill = app->findByName("P2LifeFill");
  ASSERT_NE(fill, nullptr);
  EXPECT_LT(engine::uiRect(*fill).w, 1.0f);
}

TEST_F(HudTest, NothingIsSetForARendererThatDrawsNothingAndAllCatchesUpWhenItDraws) {
  app->stepFrame();
  engine::GameObject* fill = app->findByName("P2LifeFill");
  ASSERT_NE(fill, nullptr);
  const float full = engine::uiRect(*fill).w;
  // The layout version is the witness for the whole tree: if it stays the same, no widget was
  // moved, not just the life bar.
  const std::uint64_t layout = app->layoutVersion();
  app->setRenderer(std::make_unique<engine::NullRenderer>(engine::NullRenderer::Mode::Discard));
  fight::CharacterInfo* p2 = hub->p2->character();
  hub->SetLifePoints(p2->lifePoints * 0.5f, p2);
  app->runFrames(3);
  EXPECT_EQ(engine::uiRect(*fill).w, full);
  EXPECT_EQ(app->layoutVersion(), layout) << "a headless fight moves no widget";

  app->setRenderer(std::make_unique<engine::NullRenderer>(engine::NullRenderer::Mode::Record));
  // No further life event is fired, so the bar must catch up from the remembered value. Half life
  // has to bring the width below three quarters of the full one.
  app->stepFrame();
  EXPECT_LT(engine::uiRect(*fill).w, full * 0.75f);
}

TEST_F(HudTest, GaugeBarsFollowTheGaugeAndHideWithoutOne) {
  // The gauge is set in the simulation and the test fires no hub event itself. A value of 50 shows
  // as 0.5, so a full gauge is 100.
  globals().session->sim().apply({fight::ControlKind::SetGauge, 1, false, false, 50});
  app->stepFrame();
  EXPECT_FLOAT_EQ(gui->gaugeFill(1), 0.5f);
  EXPECT_FLOAT_EQ(gui->gaugeFill(2), 0.0f);
  EXPECT_TRUE(shown("P1GaugeBack"));
  globals().config.gameGUI.hasGauge = false;
  app->stepFrame();
  EXPECT_FALSE(shown("P1GaugeBack"));
  EXPECT_FALSE(shown("P2GaugeBack"));
}

TEST_F(HudTest, TimerShowsTheWholeSecondsLeft) {
  struct Case {
    float time;
    const char* shown;
  };
  // Seconds are cut, not rounded: 59.98 shows 59 and 0.4 shows 0. A time below zero also shows 0.
  for (const Case c : {Case{59.98f, "59"}, Case{0.4f, "0"}, Case{60.0f, "60"}, Case{-1.0f, "0"}}) {
    hub->OnTimer(c.time);
    app->stepFrame();
    EXPECT_EQ(label("Timer"), c.shown) << c.time;
  }
  // The option is looked at while the fight runs, so turning it off replaces the last time with
  // dashes on the next frame.
  globals().config.roundOptions.hasTimer = false;
  app->stepFrame();
  EXPECT_EQ(label("Timer"), "--");
}

// The HUD remembers its widgets: one replaced by another of the same name,
// or one that appears only after the fight began, is the one that shows.
TEST_F(HudTest, AReplacedOrLateWidgetIsTheOneThatShows) {
  hub->OnTimer(42.5f);
  app->stepFrame();
  EXPECT_EQ(label("Timer"), "42");
  app->findByName("Timer")->destroy();
  app->stepFrame();
  app->stepFrame();  // missing for a while: nothing to show it on
  // The new label starts empty, so the "30" below can only come from the HUD finding this widget
  // instead of holding on to the destroyed one.
  gui->gameObject().createChild("Timer").addComponent<engine::UiLabel>("");
  hub->OnTimer(30.2f);
  app->stepFrame();
  EXPECT_EQ(label("Timer"), "30");
}

TEST_F(HudTest, AlertsShowRoundFightKnockOutTimeOverAndClear) {
  scripts[1]->ready = false;  // no fight runs meanwhile (it would call rounds)
  const fight::LanguageOptions& t = globals().config.selectedLanguage;
  // With three rounds, round 2 gets the numbered text and round 3, being the last, gets the
  // final-round text instead.
  globals().config.roundOptions.totalRounds = 3;
  hub->OnRoundBegins(2);
  EXPECT_EQ(gui->alertText(), "Round 2");
  hub->OnRoundBegins(3);
  EXPECT_EQ(gui->alertText(), t.finalRound);
  hub->FireAlert(t.ko, nullptr);
  app->stepFrame();
  EXPECT_EQ(label("Alert"), t.ko);
  EXPECT_TRUE(shown("Alert"));
  // Readable on a pale sky: a dark copy under the call, shown and hidden with it.
  EXPECT_EQ(label("AlertShadow"), t.ko);
  EXPECT_TRUE(shown("AlertShadow"));
  hub->FireAlert(std::nullopt, nullptr);  // no text: the alert clears
  app->stepFrame();
  EXPECT_FALSE(shown("Alert"));
  EXPECT_FALSE(shown("AlertShadow"));
  hub->OnTimeOver();
  EXPECT_EQ(gui->alertText(), t.timeOver);
  // Converts the display time to frames at 60 a second; the two extra frames cover the fraction
  // cut by the cast and the frame on which the alert ends.
  app->runFrames(static_cast<int>(BattleGUI::kAlertSeconds * 60) + 2);
  EXPECT_TRUE(gui->alertText().empty());
  EXPECT_FALSE(shown("Alert"));
}

TEST_F(HudTest, ComboCounterShowsTheDefendersComboFromTheSecondHit) {
  fight::FightSim& sim = globals().session->sim();
  // The count is kept on the fighter being hit, here player 2 at index 1, while the HUD shows it
  // on the attacker's side. The state must be restored before the hit is fired, so that the HUD
  // finds the new count.
  auto hitWithCombo = [&](int comboHits) {
    fight::FightState state = sim.state();
    state.fighters[1].comboHits = static_cast<std::uint8_t>(comboHits);
    sim.restore(state);
    hub->FireHit(nullptr, nullptr, hub->p1->character());
    app->stepFrame();
  };
  // One hit is not yet a combo, so the counter stays at 0 and hidden.
  hitWithCombo(1);
  EXPECT_EQ(gui->comboHits(1), 0);
  EXPECT_FALSE(shown("P1Combo"));
  hitWithCombo(3);
  EXPECT_EQ(gui->comboHits(1), 3);
  EXPECT_EQ(gui->comboHits(2), 0);
  EXPECT_TRUE(shown("P1Combo"));
  EXPECT_EQ(label("P1Combo"), "3 Hits");
  EXPECT_EQ(label("P1ComboShadow"), "3 Hits");
  app->runFrames(static_cast<int>(BattleGUI::kComboSeconds * 60) + 2);
  EXPECT_EQ(gui->comboHits(1), 0);
  EXPECT_FALSE(shown("P1Combo"));
}

TEST_F(HudTest, WonRoundMarkersLightForTheRoundsWon) {
  globals().config.roundOptions.totalRounds = 3;
  // The win is recorded before the round end is fired, so that the HUD finds the new number when
  // the event reaches it.
  hub->p1->setWonRounds(1);
  hub->FireRoundEnds(hub->p1->character(), hub->p2->character());
  app->stepFrame();
  EXPECT_EQ(gui->roundsWon(1), 1);
  EXPECT_EQ(gui->roundsWon(2), 0);
  auto color = [this](const char* name) { return app->findByName(name)->getComponent<engine::UiPanel>()->color(); };
  // Compares markers with each other instead of with fixed colours: player 1's first is lit and
  // the second is not, and player 2's first must match that unlit one.
  EXPECT_NE(color("P1Round1"), color("P1Round2"));
  EXPECT_EQ(color("P2Round1"), color("P1Round2"));
  EXPECT_TRUE(shown("P1Round2"));
  EXPECT_FALSE(shown("P1Round3"));  // two wins decide a three-round fight
}

TEST_F(HudTest, PauseKeyAndButtonToggleThePause) {
  pressKey(engine::Key::Escape);
  EXPECT_EQ(hub->count("PauseGame true"), 1u);
  EXPECT_TRUE(hub->isPaused());
  // While paused the driver steps the HUD every frame, so it can resume.
  pressKey(engine::Key::P);
  EXPECT_EQ(hub->count("PauseGame false"), 2u);  // the start's and this one
  EXPECT_FALSE(hub->isPaused());
  // Holding the key toggles once.
  app->input().keyDown(engine::Key::Escape);
  // Ten frames with the key held must give a single pause, which brings the total to two; a toggle
  // on every frame would give more and could end unpaused.
  app->runFrames(10);
  app->input().keyUp(engine::Key::Escape);
  app->stepFrame();
  EXPECT_EQ(hub->count("PauseGame true"), 2u);
  // The held key left the game paused, so this tap resumes it.
  EXPECT_TRUE(engine::tapButton(*app, "PauseButton"));
  EXPECT_FALSE(hub->isPaused());
}

TEST_F(HudTest, PauseScreenIsCreatedOnPauseAndDestroyedOnResume) {
  // Set before the pause, since the screen is built from the template at the moment the game
  // pauses.
  globals().config.gameGUI.pauseScreen =
      fight::ScreenTemplate("PauseScreen", [](engine::GameObject& root) { root.addComponent<PauseProbe>(); });
  hub->PauseGame(true);
  ASSERT_TRUE(gui->pauseScreenShown());
  // The pause screen hangs on the main canvas, beside the HUD and not under it.
  EXPECT_EQ(gui->pauseScreen()->gameObject().parent(), fight::FightMain::mainCanvas());
  EXPECT_EQ(PauseProbe::shows, 1);
  hub->PauseGame(true);  // already paused: nothing new
  EXPECT_EQ(PauseProbe::shows, 1);
  hub->PauseGame(false);
  EXPECT_FALSE(gui->pauseScreenShown());
  EXPECT_EQ(PauseProbe::hides, 1);
  // OnHide has already run by now, but the object is looked up only after a frame, when its
  // destruction has taken effect.
  app->stepFrame();
  EXPECT_EQ(app->findByName("PauseScreen"), nullptr);
}

TEST_F(HudTest, PauseWithoutATemplateWarnsAndShowsNothing) {
  hub->PauseGame(true);
  EXPECT_FALSE(gui->pauseScreenShown());
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "BattleGUI: no pause screen template"));
}

// One way a game can end: the mode, the number of the winning player and the single screen call
// expected from it.
struct GameEndCase {
  fight::GameMode mode;
  int winner;
  const char* screen;
};

TEST_F(HudTest, GameEndTriesAnInterstitialThenSwitchesScreen) {
  const GameEndCase cases[] = {
      {fight::GameMode::StoryMode, 1, "StartStoryModeCongratulationsScreen"},
      {fight::GameMode::StoryMode, 2, "StartStoryModeFailScreen"},
      {fight::GameMode::TrainingRoom, 1, "StartStoryModeCongratulationsScreen"},
      {fight::GameMode::TrainingRoom, 2, "StartStoryModeFailScreen"},
      {fight::GameMode::VersusMode, 1, "StartVersusModeAfterBattleScreen"},
      {fight::GameMode::NetworkGame, 2, "StartVersusModeAfterBattleScreen"},
  };
  // Story and training ends depend on whether player 1 won, while versus and network ends lead to
  // the same screen. The HUD stops running at the first case, yet every later game end must still
  // switch screens.
  for (const GameEndCase& c : cases) {
    // Puts mode and winner into one number, so mode value 1 with winner 2 would read 12 in a
    // failure.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.winner);
    // The recorders are emptied for each case because the checks below compare complete lists, and
    // calls left from the case before would fail them.
    flow.calls.clear();
    ads.tries.clear();
    log.clear();
    globals().gameMode = c.mode;
    fight::FighterController* w = hub->GetFighter(c.winner);
    // The other player's number: 3 - 1 = 2 and 3 - 2 = 1.
    fight::FighterController* l = hub->GetFighter(3 - c.winner);
    hub->FireGameEnds(w->character(), l->character());
    EXPECT_FALSE(gui->running());
    EXPECT_EQ(ads.tries, (std::vector<bool>{false}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "TryShowInterstitial 2"));
    EXPECT_EQ(flow.calls, (std::vector<std::string>{c.screen}));
  }
  // Once the game is over the pause input does nothing.
  pressKey(engine::Key::Escape);
  EXPECT_EQ(hub->count("PauseGame true"), 0u);
}

TEST_F(HudTest, GameBeginNamesTheFightersAndPlaysTheStageMusic) {
  sound.calls.clear();
  fight::GlobalConfig& cfg = globals().config;
  hub->OnGameBegin(cfg.player1Character.get(), cfg.player2Character.get(), cfg.selectedStage.get());
  app->stepFrame();
  EXPECT_EQ(label("P1Name"), cfg.player1Character->characterName);
  EXPECT_EQ(label("P2Name"), cfg.player2Character->characterName);
  EXPECT_EQ(label("P2NameShadow"), cfg.player2Character->characterName);
  // Without this check an empty music name would make the expected call below meaningless.
  ASSERT_FALSE(cfg.selectedStage->music.empty());
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlayMusic " + cfg.selectedStage->music}));
}

}  // namespace

namespace {

TEST_F(HudTest, MovesHitsAndBlocksPlayTheirSounds) {
  // Keeps the fight from running, so that no sounds but those of the events fired here are
  // recorded.
  scripts[1]->ready = false;
  const fight::FighterData* data = hub->p1->data();
  const fight::Move* withSound = nullptr;
  for (const fight::Move& m : data->moves) {
    // Leaves the last fitting move, not the first. It needs its own sound, so that it can be told
    // from the general ones.
    if (!m.sound.empty() && !m.projectile) withSound = &m;
  }
  ASSERT_NE(withSound, nullptr);
  fight::CharacterInfo* p1 = hub->p1->character();
  sound.calls.clear();
  // A move starting plays "swing" whatever its own sound is. A hit plays the move's sound, or
  // "hit" when no move is given, and a block plays "block" even for a move with a sound.
  hub->FireMove(withSound, p1);
  hub->FireHit(nullptr, withSound, p1);
  hub->FireHit(nullptr, nullptr, p1);
  hub->FireBlock(nullptr, withSound, p1);
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySound swing", "PlaySound " + withSound->sound, "PlaySound hit",
                                                   "PlaySound block"}));
}

}  // namespace

namespace {

TEST_F(HudTest, AFightersOwnAlertShowsOnItsSideAndLeavesTheCentre) {
  scripts[1]->ready = false;
  // An alert without a character goes to the centre and one with a character to that player's
  // side; the second must not replace the first.
  hub->FireAlert(std::string("Fight!"), nullptr);
  hub->FireAlert(std::string("First Hit"), hub->p2->character());
  app->stepFrame();
  EXPECT_EQ(gui->alertText(), "Fight!");
  EXPECT_EQ(gui->sideAlertText(2), "First Hit");
  EXPECT_EQ(gui->sideAlertText(1), "");
  EXPECT_TRUE(shown("P2Alert"));
  EXPECT_FALSE(shown("P1Alert"));
  EXPECT_EQ(label("P2Alert"), "First Hit");
  app->runFrames(static_cast<int>(BattleGUI::kAlertSeconds * 60) + 2);
  EXPECT_EQ(gui->sideAlertText(2), "");
  EXPECT_FALSE(shown("P2Alert"));
}

}  // namespace
