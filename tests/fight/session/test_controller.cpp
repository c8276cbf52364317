// The fighter controllers against a small driver (FakeHub): the order of
// hub calls through a fight (game begin, round announcements, knock-outs,
// round ends, new rounds, game end), knock-out timing and slow motion, the
// double knock-out, the time-over decisions, revive, and stepping rules.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/null_renderer.h"
#include "engine/time.h"
#include "fight/session/fight_session.h"
#include "tests/fight/test_controller_fake_hub.h"
#include "tests/fight/test_shell_fixture.h"

namespace {

using fight_test::FakeHub;
using fight_test::ScriptedInput;
using Calls = std::vector<std::string>;

// Walks at the opponent and jabs once close (a press every other step).
fight::InputCommand rushdown(fight::FightSim& sim, int player) {
  const fight::FighterState& self = sim.fighter(player);
  const fight::FighterState& other = sim.fighter(player == 1 ? 2 : 1);
  // The sign gives the direction to walk: positive means that the opponent is to the right. More
  // than 80 units apart the fighter walks, and from 80 inwards it jabs.
  const fight::Fixed dx = other.x - self.x;
  if (abs(dx) > 80) return fight::makeCommand(dx > 0 ? 1 : -1, 0);
  // Odd steps return an empty command, so the button is released in between and every even step is
  // a new press.
  if (sim.state().step % 2 == 0) return fight::makeCommand(0, 0, fight::buttonBit(fight::Button::LightPunch));
  return {};
}

// Sets up two scripted seats and short breaks between rounds, but no battle. A test can still
// change fighters and round options before startBattle, which creates the hub. The helpers below
// it need that hub, so they come after it.
class ControllerTest : public fight_test::ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    app->createObject("FightMain").addComponent<fight::FightMain>(false);
    ASSERT_TRUE(fight::FightMain::SetPlayerByIndex(1, 0));
    ASSERT_TRUE(fight::FightMain::SetPlayerByIndex(2, 1));
    ASSERT_TRUE(fight::FightMain::SetStageByIndex(0));
    fight::RoundOptions& rounds = globals().config.roundOptions;
    // With three rounds at most, two wins decide the fight.
    rounds.totalRounds = 3;
    rounds.roundTime = 60.0f;
    // Slow motion would stretch the time after a knock-out. It stays off except in the test that
    // is about it.
    rounds.slowMotionKO = false;
    rounds.newRoundDelay = 1.0f;
    rounds.endGameDelay = 1.0f;
    engine::GameObject& seats = app->createObject("Seats");
    for (int p = 1; p <= 2; ++p) {
      ScriptedInput& input = seats.addComponent<ScriptedInput>();
      input.setPlayer(p);
      scripts[p - 1] = &input;
      fight::FightMain::SetCPU(p, true);
      // Both seats count as CPU players, and the CPU controller is the scripted input. A seat
      // without a script leaves its fighter passive, and a test takes a seat over by setting
      // scripts[p - 1]->script.
      fight::FightMain::playerController(p)->setCpuController(&input);
    }
  }

  FakeHub& startBattle() {
    FakeHub& h = app->createObject("Battle").addComponent<FakeHub>();
    // Kept for the helpers, which reach the battle through this pointer.
    hub = &h;
    app->stepFrame();
    return h;
  }

  fight::FightSim& sim() { return globals().session->sim(); }

  // After every "Fight!" alert, the given players drop to `life`.
  void lowerLifeAtEachFight(std::vector<int> players, int life) {
    // The listener stays on the hub after this function returns, so it holds its own copies of the
    // players and the life value.
    hub->OnNewAlert.add([this, players, life](const std::optional<std::string>& text, fight::CharacterInfo*) {
      // An alert may come without text, so that is tested before the text is compared. All alerts
      // but the start of a round are passed over.
      if (!text || *text != globals().config.selectedLanguage.fight) return;
      for (int p : players)
        sim().apply({fight::ControlKind::SetLife, static_cast<std::uint8_t>(p), false, false, life});
    });
  }

  bool runUntilCall(const std::string& call, std::uint64_t maxFrames = 6000) {
    // The count covers all recorded calls, so a call from an earlier round satisfies it too.
    // Running out of frames gives false instead of hanging.
    return app->runUntil([this, call] { return hub->count(call) > 0; }, maxFrames);
  }

  std::array<ScriptedInput*, 2> scripts{};
  FakeHub* hub = nullptr;
};

TEST_F(ControllerTest, AWonFightReportsToTheHubInOrder) {
  FakeHub& h = startBattle();
  scripts[0]->script = rushdown;
  lowerLifeAtEachFight({2}, 1);
  ASSERT_TRUE(runUntilCall("FireGameEnds 1 2"));
  const std::string& fightText = globals().config.selectedLanguage.fight;
  const std::string& ko = globals().config.selectedLanguage.ko;
  const std::string& first = globals().config.selectedLanguage.firstHit;
  // The first-hit alert appears in round 1 only. The timer and the cast are reset between the
  // rounds but not after the second win, where the game ends instead. Hits and input casts are
  // recorded as well, but flow() leaves them out.
  const Calls expected = {
      "PauseGame false",
      "FireGameBegins",
      "RoundAnnounced 1",
      "FireAlert " + fightText + " none",
      "FireAlert " + first + " 1",
      "FireAlert " + ko + " none",
      "PauseTimer",
      "FireRoundEnds 1 2",
      "ResetTimer",
      "ResetRoundCast",
      "RoundAnnounced 2",
      "FireAlert " + fightText + " none",
      "FireAlert " + ko + " none",
      "PauseTimer",
      "FireRoundEnds 1 2",
      "FireGameEnds 1 2",
  };
  EXPECT_EQ(h.flow(), expected);
  EXPECT_EQ(h.p1->wonRounds(), 2);
  EXPECT_EQ(h.p2->wonRounds(), 0);
  // Two wins out of three settle it, so round 3 never begins and the count stays at 2.
  EXPECT_EQ(globals().config.currentRound, 2);
  // The knocked-out fighter's death sound played once per knock-out.
  const std::string death = "PlaySound " + h.p2->data()->deathSound;
  EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), death), 2);
  // The winner is in its outro when the game ends.
  EXPECT_EQ(h.p1->state()->mode, fight::FighterMode::Outro);
}

TEST_F(ControllerTest, CharacterRecordsFollowLifeAndTheHubHearsEachChange) {
  FakeHub& h = startBattle();
  scripts[0]->script = rushdown;
  ASSERT_TRUE(runUntilCall("FireHit 1"));
  const fight::CharacterInfo* defender = h.p2->character();
  EXPECT_LT(defender->currentLifePoints, defender->lifePoints);
  // The hub is told the new life exactly once, and the value it hears is the one in the character
  // record.
  EXPECT_EQ(h.count("SetLifePoints 2 " + std::to_string(static_cast<int>(defender->currentLifePoints))), 1u);
  EXPECT_FLOAT_EQ(defender->currentLifePoints, h.p2->currentLife());
  // The roster's own record is untouched by the fight.
  EXPECT_FLOAT_EQ(globals().config.characters[1]->currentLifePoints, globals().config.characters[1]->lifePoints);
}

TEST_F(ControllerTest, RoundEndsOneAndAHalfSecondsAfterTheKnockOutOnceBothAreDown) {
  FakeHub& h = startBattle();
  scripts[0]->script = rushdown;
  lowerLifeAtEachFight({2}, 1);
  std::int64_t koStep = -1;
  std::int64_t endStep = -1;
  const std::string ko = globals().config.selectedLanguage.ko;
  h.OnNewAlert.add([&](const std::optional<std::string>& t, fight::CharacterInfo*) {
    // Only the first knock-out counts. The delayed actions' step counter serves as the clock, as
    // it advances with the fixed steps and not with frames.
    if (t && *t == ko && koStep < 0) koStep = globals().delayedActions.currentStep();
  });
  h.OnRoundEnds.add([&](fight::CharacterInfo*, fight::CharacterInfo*) {
    if (endStep < 0) endStep = globals().delayedActions.currentStep();
  });
  ASSERT_TRUE(runUntilCall("FireRoundEnds 1 2"));
  ASSERT_GE(koStep, 0);
  EXPECT_TRUE(globals().config.lockInputs);
  const std::int64_t waited = endStep - koStep;
  // The wait is 1.5 s, or 90 steps at 60 a second. If a fighter is still in the air then, the
  // round end is put off by 30 steps at a time: 90, 120 and 150 pass, while 105 fails.
  EXPECT_GE(waited, 90);
  EXPECT_EQ((waited - 90) % 30, 0) << "later only by whole ground checks of 0.5 s";
}

TEST_F(ControllerTest, SlowMotionKnockOutLowersTheTimeScaleUntilTheRoundEnds) {
  fight::RoundOptions& rounds = globals().config.roundOptions;
  rounds.slowMotionKO = true;
  rounds.slowMoSpeed = 0.5f;
  rounds.slowMoTimer = 1.0f;
  // The speed that must be back once the round has ended.
  globals().config.gameSpeed = 1.0f;
  FakeHub& h = startBattle();
  scripts[0]->script = rushdown;
  lowerLifeAtEachFight({2}, 1);
  // The timer is paused as part of the knock-out, so this point lies within the slow motion, where
  // the scale must read 0.5.
  ASSERT_TRUE(runUntilCall("PauseTimer"));
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.5);
  ASSERT_TRUE(runUntilCall("FireRoundEnds 1 2"));
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_EQ(h.count("FireRoundEnds 1 2"), 1u);
}

TEST_F(ControllerTest, DoubleKnockOutIsARoundWithoutAWinner) {
  FakeHub& h = startBattle();
  // Both lives go to 0 at the same moment, without a hit, and neither seat has a script. No
  // fighter can be down before the other.
  lowerLifeAtEachFight({1, 2}, 0);
  ASSERT_TRUE(runUntilCall("RoundAnnounced 2"));
  // Two fighters go down, but the knock-out is announced once.
  EXPECT_EQ(h.count("FireAlert " + globals().config.selectedLanguage.ko + " none"), 1u);
  EXPECT_EQ(h.count("FireRoundEnds 1 2") + h.count("FireRoundEnds 2 1"), 0u);
  // Neither side gets the round, yet the round number still moves on to 2.
  EXPECT_EQ(h.p1->wonRounds() + h.p2->wonRounds(), 0);
  EXPECT_EQ(globals().config.currentRound, 2);
  EXPECT_FLOAT_EQ(h.p1->lifeFraction(), 1.0f);  // life refilled for the new round
  EXPECT_FLOAT_EQ(h.p2->lifeFraction(), 1.0f);
}

struct TimeOverCase {
  // Both lives are in thousandths of the fighter's own maximum, so 400 means 40 %.
  int p1Life;
  int p2Life;
  const char* roundEnd;  // expected call, or "" for a round without a winner
};

TEST_F(ControllerTest, TimeOverDecidesByLifeFraction) {
  const TimeOverCase cases[] = {{400, 300, "FireRoundEnds 1 2"}, {300, 400, "FireRoundEnds 2 1"}, {500, 500, ""}};
  for (const TimeOverCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.p1Life) + " vs " + std::to_string(c.p2Life));
    // Each case needs a fight of its own, so the fixture is torn down and built anew. SetUp also
    // resets the round options, which is why the short round time is set after it.
    TearDown();
    SetUp();
    globals().config.roundOptions.roundTime = 1.0f;
    FakeHub& h = startBattle();
    h.OnNewAlert.add([&](const std::optional<std::string>& t, fight::CharacterInfo*) {
      if (!t || *t != globals().config.selectedLanguage.fight) return;
      // Same fraction of each one's own maximum.
      const int max1 = h.p1->data()->lifePoints;
      const int max2 = h.p2->data()->lifePoints;
      // Multiplying before dividing keeps the integer result close: with a maximum of 1200 and a
      // value of 400 it gives 480, whereas 400 / 1000 on its own would be 0.
      sim().apply({fight::ControlKind::SetLife, 1, false, false, max1 * c.p1Life / 1000});
      sim().apply({fight::ControlKind::SetLife, 2, false, false, max2 * c.p2Life / 1000});
    });
    ASSERT_TRUE(runUntilCall("TimeOver"));
    // Waiting for the second round makes sure that a round end would already have been recorded,
    // so finding none is meaningful.
    ASSERT_TRUE(runUntilCall("RoundAnnounced 2"));
    EXPECT_EQ(h.count("TimeOver"), 1u);
    if (*c.roundEnd) {
      EXPECT_EQ(h.count(c.roundEnd), 1u);
    } else {
      EXPECT_EQ(h.count("FireRoundEnds 1 2") + h.count("FireRoundEnds 2 1"), 0u);
    }
  }
}

TEST_F(ControllerTest, ReviveTakesARoundBackAndRestoresHalfLife) {
  FakeHub& h = startBattle();
  scripts[1]->script = rushdown;
  lowerLifeAtEachFight({1}, 1);
  ASSERT_TRUE(runUntilCall("FireGameEnds 2 1"));
  ASSERT_EQ(h.p2->wonRounds(), 2);
  // Emptied so that the counts below cover only what Revive itself causes.
  h.calls.clear();
  h.p1->Revive();
  // The revived player gets no round added. Instead the opponent loses one of its two wins, which
  // reopens the fight.
  EXPECT_EQ(h.p2->wonRounds(), 1);
  EXPECT_FALSE(globals().config.lockInputs);
  EXPECT_FALSE(globals().config.lockMovements);
  EXPECT_EQ(h.count("ResetTimer"), 1u);
  // An integer division, so an odd maximum is rounded down, and the life reported to the hub must
  // match that number.
  const int half = h.p1->data()->lifePoints / 2;
  EXPECT_FLOAT_EQ(h.p1->currentLife(), static_cast<float>(half));
  EXPECT_EQ(h.count("SetLifePoints 1 " + std::to_string(half)), 1u);
  EXPECT_EQ(h.p1->state()->mode, fight::FighterMode::Idle);
  // The fight goes on in the same round: the opponent's hits land again.
  h.running = true;
  // Long enough for the opponent's script to walk up again and land a hit, which needs both the
  // inputs and the damage to be released.
  app->runFrames(600);
  EXPECT_LT(h.p1->currentLife(), static_cast<float>(half));
  EXPECT_GT(h.count("FireHit 2"), 0u);
}

TEST_F(ControllerTest, EveryStepCastsBothInputsAndAnUnreadySeatStopsTheFight) {
  FakeHub& h = startBattle();
  const std::uint32_t before = sim().state().step;
  const int castBefore = h.castInputs;
  app->runFrames(30);
  const std::uint32_t ran = sim().state().step - before;
  // 30 frames need not bring exactly 30 steps, so a little room is left. The number of steps that
  // really ran is used for the exact check below.
  EXPECT_GT(ran, 25u);
  // One cast for each player in each step, hence twice the steps.
  EXPECT_EQ(h.castInputs - castBefore, static_cast<int>(2 * ran));
  // One seat that isn't ready holds up the whole simulation, so the other player can't get ahead
  // of it.
  scripts[1]->ready = false;
  const std::uint32_t frozen = sim().state().step;
  app->runFrames(30);
  EXPECT_EQ(sim().state().step, frozen);
}

TEST_F(ControllerTest, OnlyPlayerTwosStartRaisesTheGameBegin) {
  FakeHub& h = startBattle();
  app->runFrames(10);
  EXPECT_EQ(h.count("FireGameBegins"), 1u);
  ASSERT_TRUE(runUntilCall("RoundAnnounced 1", 600));
  const auto calls = h.flow();
  // Entry 0 is the resume at the start of the battle. The game begin must follow at once, before
  // any round is announced.
  EXPECT_EQ(calls[1], "FireGameBegins");
}

}  // namespace

namespace {

TEST_F(ControllerTest, AnimatorAndPhysicsReadTheSimulationForThePresentation) {
  FakeHub& h = startBattle();
  scripts[0]->script = rushdown;
  app->runFrames(200);
  fight::FighterAnimator* animator = h.p1->animator();
  ASSERT_NE(animator, nullptr);
  ASSERT_TRUE(animator->hasFrames());
  const fight::BoneEnds now = h.p1->worldBones();
  const fight::BoneEnds& last = animator->current();
  // The last captured pose must equal the simulation's bones exactly, since both sides are still
  // fixed-point numbers here.
  for (int b = 0; b < fight::kBoneCount; ++b) {
    EXPECT_EQ(last.end[b].x, now.end[b].x);
    EXPECT_EQ(last.end[b].y, now.end[b].y);
  }
  const fight::DrawnBones half = animator->bonesAt(0.5f);
  const fight::DrawnBones start = animator->bonesAt(0.0f);
  // bonesAt(0) is the pose of the step before and bonesAt(1) the current one. A value of 0.5 must
  // lie in the middle between them.
  EXPECT_FLOAT_EQ(half.end[0].x, (start.end[0].x + last.end[0].x.toFloat()) * 0.5f);
  const fight::FighterPhysics* physics = h.p1->gameObject().getComponent<fight::FighterPhysics>();
  ASSERT_NE(physics, nullptr);
  // The physics component only mirrors the simulation's position and facing for drawing.
  EXPECT_FLOAT_EQ(physics->x(), h.p1->state()->x.toFloat());
  EXPECT_EQ(physics->facing(), h.p1->state()->facing);
  EXPECT_TRUE(physics->isGrounded());
}

TEST_F(ControllerTest, AnimatorKeepsNoBonesForARendererThatDrawsNothing) {
  // Replaced before the battle starts, so the animator never sees a renderer that draws.
  app->setRenderer(std::make_unique<engine::NullRenderer>(engine::NullRenderer::Mode::Discard));
  FakeHub& h = startBattle();
  scripts[0]->script = rushdown;
  app->runFrames(200);
  fight::FighterAnimator* animator = h.p1->animator();
  ASSERT_NE(animator, nullptr);
  EXPECT_FALSE(animator->hasFrames());

  // Drawn again: a fresh start from the pose of the next step, not an
  // interpolation from a pose long gone.
  app->setRenderer(std::make_unique<engine::NullRenderer>(engine::NullRenderer::Mode::Record));
  // A single capture must fill both poses. At fraction 0 the drawn bones then already equal the
  // present ones.
  animator->capture();
  ASSERT_TRUE(animator->hasFrames());
  const fight::BoneEnds now = h.p1->worldBones();
  const fight::DrawnBones start = animator->bonesAt(0.0f);
  EXPECT_EQ(animator->current().end[0].x, now.end[0].x);
  EXPECT_FLOAT_EQ(start.end[0].x, now.end[0].x.toFloat());
}

TEST_F(ControllerTest, MirrorMatchCostumeColoursThePalette) {
  // Both players now use roster entry 0, so without a costume their palettes are the same.
  ASSERT_TRUE(fight::FightMain::SetPlayerByIndex(2, 0));
  FakeHub& h = startBattle();
  const fight::FighterData* data = h.p2->data();
  ASSERT_FALSE(data->costumes.empty());
  EXPECT_EQ(h.p2->animator()->palette(), data->palette);
  h.p2->setCostume(0);  // what the driver does for a mirror match
  const auto palette = h.p2->animator()->palette();
  // A costume replaces colours by name, and each of its entries must show up in the fighter's
  // palette.
  for (const auto& [name, value] : data->costumes[0].colors) EXPECT_EQ(palette.at(name), value) << name;
  // Both fighters come from the same roster entry, so this shows that the costume was applied to
  // player 2 alone.
  EXPECT_EQ(h.p1->animator()->palette(), data->palette);
}

}  // namespace

namespace {

TEST_F(ControllerTest, AHitThatCatchesAMovesStartUpIsACounter) {
  FakeHub& h = startBattle();
  scripts[0]->script = rushdown;
  // Player 2 keeps starting its slowest normal whenever player 1 is near.
  const fight::FighterData* data2 = globals().config.player2Character->data.get();
  int slowest = -1;
  for (int i = 0; i < static_cast<int>(data2->moves.size()); ++i) {
    const fight::Move& m = data2->moves[static_cast<std::size_t>(i)];
    // Leaves only moves done with a plain button press: no motion, not a special or super, and at
    // least one button.
    if (m.input.motion != fight::Motion::None || m.input.special || m.input.super || m.input.buttons == 0) continue;
    if (m.input.stance != fight::MoveStance::Stand) continue;
    // The strict comparison keeps the first of several moves with equal start-up.
    if (slowest < 0 || m.startup > data2->moves[static_cast<std::size_t>(slowest)].startup) slowest = i;
  }
  ASSERT_GE(slowest, 0);
  const std::uint8_t button = data2->moves[static_cast<std::size_t>(slowest)].input.buttons;
  scripts[1]->script = [button](fight::FightSim& sim, int) {
    const fight::Fixed dx = abs(sim.fighter(1).x - sim.fighter(2).x);
    // The press begins within 160 units, twice the 80 at which player 1 starts to jab, so a jab
    // can meet a move that is still starting. Pressing on one step in six releases the button in
    // between.
    return dx < 160 && sim.state().step % 6 == 0 ? fight::makeCommand(0, 0, button) : fight::InputCommand{};
  };
  const std::string counter = "FireAlert " + globals().config.selectedLanguage.counterHit + " 1";
  ASSERT_TRUE(app->runUntil([&] { return h.count(counter) > 0; }, 3000));
  // Every counter came right after a hit by player 1 on a starting move.
  for (std::size_t i = 0; i < h.calls.size(); ++i) {
    if (h.calls[i] != counter) continue;
    ASSERT_GT(i, 0u);
    bool hitBefore = false;
    // Searches backwards from the entry before the alert. The index is tested before it is
    // lowered, so the unsigned value doesn't wrap inside the loop. Any earlier hit by player 1
    // satisfies it, not just the neighbouring entry.
    for (std::size_t j = i; j-- > 0 && !hitBefore;) hitBefore = h.calls[j] == "FireHit 1";
    EXPECT_TRUE(hitBefore);
  }
  // The run stops in the frame of the alert, so this is still the state from just before the hit.
  // Index 1 is player 2, who must have been in the middle of an attack.
  const fight::FighterState& defender = globals().session->stateBeforeStep().fighters[1];
  EXPECT_EQ(defender.mode, fight::FighterMode::Attack);
}

}  // namespace

namespace {

TEST_F(ControllerTest, EachIntroEndCastsTheRoundButOnlyTheLastOneAnnouncesIt) {
  // Player 1 with the shortest intro, player 2 with the longest.
  const auto& roster = globals().config.characters;
  int shortest = 0;
  int longest = 0;
  for (int i = 0; i < static_cast<int>(roster.size()); ++i) {
    // Strict comparisons keep the first fighter found when several have intros of the same length.
    if (roster[i]->data->introSteps < roster[shortest]->data->introSteps) shortest = i;
    if (roster[i]->data->introSteps > roster[longest]->data->introSteps) longest = i;
  }
  // If all intros were equally long, both would end in the same step and the order could not be
  // seen.
  ASSERT_LT(roster[shortest]->data->introSteps, roster[longest]->data->introSteps);
  // Replaces the fighters chosen in SetUp, which must happen before the battle is created.
  fight::FightMain::SetPlayerByIndex(1, shortest);
  fight::FightMain::SetPlayerByIndex(2, longest);
  FakeHub& h = startBattle();
  ASSERT_TRUE(runUntilCall("RoundAnnounced 1", 600));
  std::vector<std::string> casts;
  for (const std::string& c : h.calls) {
    if (c == "CastNewRound" || c == "RoundAnnounced 1") casts.push_back(c);
  }
  // The first cast belongs to the shorter intro and announces nothing, because the other one is
  // still running. The second comes with the last intro and is followed by the announcement.
  EXPECT_EQ(casts, (std::vector<std::string>{"CastNewRound", "CastNewRound", "RoundAnnounced 1"}));
  EXPECT_TRUE(h.p1->introFinished());
  EXPECT_TRUE(h.p2->introFinished());
}

}  // namespace

namespace {

TEST_F(ControllerTest, NoDamageOnceTheEnabledTimerIsAtZero) {
  struct Case {
    bool hasTimer;
    // Whether player 2 should lose life although the timer reads zero.
    bool damage;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.hasTimer ? "timer on" : "timer off");
    TearDown();
    SetUp();
    globals().config.roundOptions.hasTimer = c.hasTimer;
    FakeHub& h = startBattle();
    scripts[0]->script = rushdown;
    ASSERT_TRUE(runUntilCall("FireAlert " + globals().config.selectedLanguage.fight + " none", 600));
    h.running = false;  // the double's own timer and time-over stand still
    h.timer = 0.0f;
    // The hit is reported in both cases. The timer decides only whether it costs life, so waiting
    // for the hit proves that contact was made.
    ASSERT_TRUE(runUntilCall("FireHit 1"));
    app->runFrames(60);
    // The extra frames before this give later hits time to land. With the timer on, life must
    // still be at its maximum; with it off, it must have dropped.
    EXPECT_EQ(h.p2->currentLife() < h.p2->maxLife(), c.damage);
  }
}

}  // namespace
