#pragma once
// velkan-sim --shadow-script FILE: how well a Shadow imitates a player. In
// the bare simulation: the script (player 1, --p1) fights the plain AI
// (player 2, --p2 at --difficulty) --fights times and each fight is kept as
// a replay; a Shadow is trained from those replays as the game trains one
// from a player's; then the Shadow and the plain AI each fight the same
// opponent as player 1 with the same seeds. Prints one JSON object: each
// player 1's wins, the Shadow's decisions from its profile and from the
// fallback, and per range (close, mid, far) the share of each kind of
// action begun, with the total-variation distance of the Shadow's and of
// the plain AI's shares from the script's (0 the same, 1 disjoint; overall
// weighted by the script's actions per range).

#include <cstdint>
#include <string>

struct ShadowRunOptions {
  std::string script;
  std::string assets;
  int p1 = 1;
  int p2 = 1;
  int stage = 1;
  int difficulty = 2;
  int fights = 50;
  std::uint64_t seed = 1;
};

int runShadowMeasure(const ShadowRunOptions& options);
