// StorageSync: where the player's files are not written straight to a disk
// (the browser keeps the data directory in memory and saves it to IndexedDB),
// what was written must be saved: changed() marks it (a committed database
// transaction, a preferences file), and the App saves once at the end of a
// frame in which something changed. problem() names a save that failed (the
// browser's storage quota, storage refused), empty while all is well. On a
// native build files are on disk already: both do nothing.
#pragma once

#include <string>

namespace engine {

class StorageSync {
 public:
  static void changed();
  // Starts a save when something changed since the last one (the App's end
  // of frame).
  static void saveIfChanged();
  static std::string problem();
};

}  // namespace engine
