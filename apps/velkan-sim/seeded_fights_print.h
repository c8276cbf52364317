#pragma once
// velkan-sim --seeded-fights: plays the table of seeded AI fights
// (fight::SeededFights) and prints one row per fight in the form of the
// expected table in tests/fight/sim/test_seeded_fights.cpp, to paste there
// after a change to the AI or the moves. Exit 2 when the roster cannot be
// loaded.

#include <string>

int printSeededFights(const std::string& assets);
