/*
 * Plays by weighted chance, without looking at the opponent. decide fetches the fighter's facing
 * and memory and hands them to next, which draws a row of the table and a duration when the
 * previous hold has run out, then repeats that command until the count reaches zero.
 */
#include "fight/ai/random_ai_logic.h"

#include "fight/sim/fight_sim.h"

namespace fight {

namespace {

struct Choice {
  int weight;
  std::int8_t forward;  // +1 forward, -1 back
  std::int8_t y;
  std::uint8_t buttons;
  std::uint8_t minSteps;
  std::uint8_t maxSteps;
};

constexpr std::uint8_t kLp = buttonBit(Button::LightPunch);
constexpr std::uint8_t kHp = buttonBit(Button::HeavyPunch);
constexpr std::uint8_t kLk = buttonBit(Button::LightKick);
constexpr std::uint8_t kHk = buttonBit(Button::HeavyKick);
constexpr std::uint8_t kSp = buttonBit(Button::Special);

// Walking and single attacks weigh the most.
constexpr Choice kChoices[] = {
    {30, 1, 0, 0, 6, 20},                                                                        // walk forward
    {12, -1, 0, 0, 4, 14},                                                                       // walk back
    {10, 0, 0, 0, 3, 12},                                                                        // stand
    {6, 0, -1, 0, 4, 12},                                                                        // crouch
    {3, 1, 1, 0, 3, 3},                                                                          // jump forward
    {2, 0, 1, 0, 3, 3},                                                                          // jump up
    {2, -1, 1, 0, 3, 3},                                                                         // jump back
    {7, 0, 0, kLp, 3, 8},                                                                        // single attacks
    {6, 0, 0, kHp, 3, 10},  {7, 0, 0, kLk, 3, 8}, {6, 0, 0, kHk, 3, 10}, {3, 0, -1, kLk, 3, 8},  // crouching attacks
    {3, 0, -1, kHp, 3, 10}, {3, 0, 0, kSp, 3, 8},                                                // first special
    {2, -1, 0, kSp, 3, 8},                                                                       // second special
};

}  // namespace

InputCommand RandomAiLogic::next(AiMemory& m, int facing) {
  if (m.holdSteps == 0) {
    int total = 0;
    for (const Choice& c : kChoices) total += c.weight;
    // The weights add up to 102. A roll of 45 passes walk forward (45 - 30 = 15) and walk back (15
    // - 12 = 3), and lands on stand, since 3 is below 10.
    int roll = m.rng.range(0, total);
    const Choice* pick = &kChoices[0];
    for (const Choice& c : kChoices) {
      if (roll < c.weight) {
        pick = &c;
        break;
      }
      roll -= c.weight;
    }
    m.held = makeCommand(pick->forward, pick->y, pick->buttons);  // fighter terms
    // The smallest minSteps in the table is 3, so the decrement below starts above zero; a row
    // allowing 0 would wrap the unsigned count.
    m.holdSteps = static_cast<std::uint8_t>(m.rng.rangeInclusive(pick->minSteps, pick->maxSteps));
  }
  --m.holdSteps;
  InputCommand out = m.held;
  // Mirrored on each step rather than when drawn, so a held walk forward stays forward if the
  // fighter turns around midway.
  out.x = static_cast<std::int8_t>(out.x * (facing < 0 ? -1 : 1));
  return out;
}

InputCommand RandomAiLogic::decide(FightSim& sim, int player) {
  const int facing = sim.fighter(player).facing;
  return next(sim.aiMemory(player), facing);
}

}  // namespace fight
