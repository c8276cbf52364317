#pragma once
// The local stores' start-up sequence, defined once: the game's first frame
// (ProfileController), the headless fight runner (velkan-sim), the tests'
// fixtures and the benchmarks all start the stores through it, so they
// cannot drift apart.

namespace velkan {

// Stored settings, every table, then every store's mirror, in the start-up
// order. Needs a live DBController.
void startGameStores();

}  // namespace velkan
