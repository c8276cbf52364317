// The browser's saves go through Module.velkanFlush (web/velkan_pre.js),
// which runs one IndexedDB save at a time and folds further requests into
// the next one.
#include <emscripten.h>

#include <cstdlib>

#include "engine/storage_sync.h"

// The failed save's description as a C string the caller frees, or null.
EM_JS(char*, velkan_storage_problem, (), {
  const problem = Module.velkanStorageProblem;
  return problem ? allocateUTF8(problem) : 0;
});

namespace engine {
namespace {
bool unsaved = false;
}  // namespace

void StorageSync::changed() { unsaved = true; }

void StorageSync::saveIfChanged() {
  if (!unsaved) return;
  unsaved = false;
  EM_ASM({ if (Module.velkanFlush) Module.velkanFlush(); });
}

std::string StorageSync::problem() {
  char* text = velkan_storage_problem();
  if (text == nullptr) return {};
  std::string problem(text);
  std::free(text);
  return problem;
}

}  // namespace engine
