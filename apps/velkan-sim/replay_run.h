#pragma once
// velkan-sim --replay FILE: plays a saved replay headless and checks its
// checksums. Prints one JSON line with the outcome; a mismatch or a refused
// file is also explained on standard error. Exit 0 when it agrees, 1 on a
// mismatch (naming the first differing step where the file has per-step
// checksums), 2 when the file cannot be used.

#include <string>

int runReplayCheck(const std::string& file, const std::string& assets);
