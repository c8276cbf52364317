// A fight through the scene replays step for step from the same seed and
// commands; the autopilot plays player 1 through the keys of player 1.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle_fixture.h"
#include "engine/input.h"
#include "engine/key.h"
#include "fight/main/fight_main.h"
#include "game/battle/battle_autopilot.h"

namespace battle_test {
namespace {

using velkan::BattleAutopilot;

// Plays fights through the battle scene to check two things: that they repeat exactly, and that
// the autopilot's keys carry its commands. For the first, the fixture runs one scripted fight,
// takes the simulation's hash after each step and drops the app, so a test can call it twice and
// compare the lists by index. For the second, the autopilot's key presses are read back from the
// app's input and, over a whole fight, from the battle's input event.
class DeterminismTest : public BattleTest {
 protected:
  std::vector<std::uint64_t> checksums(int frames) {
    open();
    configure(1, 2);
    loadBattle();
    p1Script->script = aggressor;
    p2Script->script = aggressor;
    std::vector<std::uint64_t> out;
    for (int i = 0; i < frames; ++i) {
      step(1);
      out.push_back(sim().hash());
    }
    // Without this the second call in a test would start with the app that the first fight left
    // behind.
    app.reset();
    return out;
  }
};

TEST_F(DeterminismTest, TheSameSeedAndCommandsGiveTheSameChecksumAtEveryStep) {
  const std::vector<std::uint64_t> first = checksums(900);
  const std::vector<std::uint64_t> second = checksums(900);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
  // A hash that never changed would pass the loop above, so the first and last steps have to
  // differ.
  EXPECT_NE(first.front(), first.back());
}

TEST_F(BattleTest, AutopilotHoldsExactlyTheKeysOfItsCommand) {
  open();
  struct Case {
    fight::InputCommand command;
    std::vector<engine::Key> down;
  };
  const std::uint8_t hp = fight::buttonBit(fight::Button::HeavyPunch);
  const std::uint8_t lk = fight::buttonBit(fight::Button::LightKick);
  const std::uint8_t sp = fight::buttonBit(fight::Button::Special);
  // U and K are in no case's list, so they catch a key pressed by mistake.
  const std::vector<engine::Key> all = {engine::Key::A, engine::Key::D, engine::Key::W, engine::Key::S, engine::Key::U,
                                        engine::Key::I, engine::Key::J, engine::Key::K, engine::Key::L};
  for (const Case& c : {Case{fight::makeCommand(-1, 1, static_cast<std::uint8_t>(hp | lk)),
                             {engine::Key::A, engine::Key::W, engine::Key::I, engine::Key::J}},
                        Case{fight::makeCommand(1, -1, sp), {engine::Key::D, engine::Key::S, engine::Key::L}},
                        Case{fight::InputCommand{}, {}}}) {
    BattleAutopilot::holdKeys(*app, c.command);
    for (engine::Key key : all) {
      const bool wanted = std::find(c.down.begin(), c.down.end(), key) != c.down.end();
      EXPECT_EQ(app->input().isKeyDown(key), wanted) << static_cast<int>(key);
    }
  }
}

TEST_F(BattleTest, AutopilotPlaysPlayerOneThroughTheHumanInputToTheEnd) {
  open();
  engine::GameObject& pilotRoot = app->createObject("Autopilot");
  // The pilot is created before the battle scene is loaded, so its object has to outlive the load.
  pilotRoot.setSurviveSceneLoad(true);
  BattleAutopilot& pilot = pilotRoot.addComponent<BattleAutopilot>();
  pilot.reviveByAd = false;
  configure(1, 2);
  fight::FightMain::SetCPU(1, false);
  app->loadScene(velkan::kBattleSceneName);
  step(1);
  std::vector<fight::InputCommand> cast;
  battle().OnInput.add([&](const fight::InputCommand& command, int player) {
    if (player == 1) cast.push_back(command);
  });
  // Player 1 moves only by keys here: the autopilot's commands come back
  // through player 1's keyboard input.
  ASSERT_TRUE(runUntil([&] { return battle().gameState() == velkan::VelkanBattle::State::Complete; }, 60 * 60 * 10));
  ASSERT_FALSE(cast.empty());
  bool moved = false;
  // Only a sideways direction or a button counts; a command with nothing but a vertical direction
  // would not set the flag.
  for (const auto& c : cast) moved = moved || c.x != 0 || c.buttons != 0;
  EXPECT_TRUE(moved);
  // Exactly one of the two endings must hold: player 1 won and the pilot never gave up (0 + 1), or
  // he lost and it gave up once (1 + 0).
  EXPECT_EQ(pilot.giveUps() + (globals().player1WonLastBattle ? 1 : 0), 1);
}

}  // namespace
}  // namespace battle_test
