/*
 * Each call looks up the current App and forwards to it. Nothing is stored here, so values follow
 * whichever App is current, and setTimeScale() changes that App's own scale.
 */
#include "engine/time.h"

#include "engine/app.h"
#include "engine/date_time.h"

namespace engine {

double Time::timeScale() { return App::current().timeScale(); }
void Time::setTimeScale(double scale) { App::current().setTimeScale(scale); }
double Time::deltaTime() { return App::current().deltaTime(); }
double Time::unscaledDeltaTime() { return App::current().unscaledDeltaTime(); }
double Time::fixedDeltaTime() { return App::current().fixedStepSeconds(); }
// Converts microseconds to seconds: 2500000 gives 2.5.
double Time::time() { return static_cast<double>(App::current().clocks().gameMicros()) / 1e6; }
double Time::realtime() { return static_cast<double>(App::current().clocks().realMicros()) / 1e6; }
DateTime Time::localNow() { return App::current().clocks().deviceNow(); }
std::uint64_t Time::frameCount() { return App::current().frameCount(); }

}  // namespace engine
