/*
 * The handler stores the signal number in one global, and StopOnSignal polls it each update to log
 * and quit from ordinary code.
 */
#include "engine/stop_signals.h"

#include <csignal>
#include <string>

#include "engine/app.h"
#include "engine/log.h"

namespace engine {
namespace {

// A handler may interrupt any instruction, so it writes only this type.
volatile std::sig_atomic_t g_received = 0;

void onSignal(int signal) { g_received = signal; }

}  // namespace

void StopSignals::install() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignals::received() { return g_received; }

const char* StopSignals::name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

void StopOnSignal::update() {
  const int signal = StopSignals::received();
  // g_received is never reset, so the quit check keeps later frames from logging and quitting
  // again.
  if (signal == 0 || App::current().quitRequested()) return;
  Log::info(std::string("Stopping on ") + StopSignals::name(signal));
  App::current().quit(0);
}

}  // namespace engine
