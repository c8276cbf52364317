// What both kinds of BackgroundJobs share (background_jobs_native.cpp runs
// the jobs on a worker thread, background_jobs_web.cpp between frames).
#include "engine/background_jobs.h"

#include <exception>
#include <string>

#include "engine/log.h"

namespace engine {

void BackgroundJobs::runOne(Job& job) {
  try {
    job();
  } catch (const std::exception& e) {
    Log::error(std::string("Background job threw: ") + e.what());
  } catch (...) {
    Log::error("Background job threw: unknown exception");
  }
}

}  // namespace engine
