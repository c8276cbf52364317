/*
 * Turns the device's quality name into a preset by exact, case-sensitive comparison after trimming
 * spaces and tabs.
 */
#include "frontend/quality.h"

#include "engine/app.h"
#include "engine/device.h"

namespace frontend {

Quality qualityFromName(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  if (name == "Fastest") return Quality::Fastest;
  if (name == "Fantastic") return Quality::Fantastic;
  // An empty name lands here, and so does "fastest" in lower case.
  return Quality::Simple;
}

Quality currentQuality() {
  engine::App* app = engine::App::currentOrNull();
  if (!app) return Quality::Fantastic;
  return qualityFromName(app->device().qualityName());
}

}  // namespace frontend
