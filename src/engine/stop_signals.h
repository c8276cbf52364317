#pragma once
// StopSignals: SIGINT and SIGTERM ask the game to stop the way a quit does.
// The handler only records the signal; a StopOnSignal component sees it at
// its next frame and quits the App, so the usual teardown (stores saved,
// threads stopped, log closed) runs before the process ends.

#include "engine/component.h"

namespace engine {

class StopSignals {
 public:
  // Installs the handlers for SIGINT and SIGTERM.
  static void install();
  // The signal received since install(), or 0.
  static int received();
  // "SIGINT", "SIGTERM" or the number.
  static const char* name(int signal);
};

class StopOnSignal : public Component {
 protected:
  void update() override;
};

}  // namespace engine
