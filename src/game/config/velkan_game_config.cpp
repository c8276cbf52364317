/*
 * Loads the game data once for the run and makes it reachable through a static accessor. awake()
 * claims the single instance, reads the documents through a GameDataReader that writes straight
 * into this object, and then fills the hero resource names from the fighter files. loaded_ is the
 * gate: config() throws until it is set, so a partly read set of records isn't handed out.
 */
#include "game/config/velkan_game_config.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/singletons.h"
#include "base/whole_file.h"

#include <nlohmann/json.hpp>
#include "game/config/game_data_reader.h"

namespace velkan {

namespace {}  // namespace

std::string VelkanGameConfig::homeUrl() {
  engine::App* app = engine::App::currentOrNull();
  if (app == nullptr) return kDefaultHomeUrl;
  return app->settings().getString("server", kDefaultHomeUrl);
}

const GameConfigData& VelkanGameConfig::config() {
  if (instance == nullptr || !instance->loaded_) {
    throw std::logic_error("VelkanGameConfig: the game data is not loaded");
  }
  return *instance;
}

void VelkanGameConfig::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
  // Given records are taken as they are: no document is read and heroPrefabs isn't filled from the
  // fighter files.
  if (preset_) {
    loaded_ = true;
    return;
  }
  loaded_ = readDocuments();
  if (!loaded_) {
    app().quit(1);
    return;
  }
  assignHeroPrefabs();
}

void VelkanGameConfig::assignHeroPrefabs() {
  // Each fighter file names its roster id; hero id k shows fighter k. Unreadable files are
  // left out here (the fighting framework and --check-data report them).
  heroPrefabs.clear();
  for (const std::string& name : app().resources().list("fighters")) {
    const auto path = app().resources().pathOf(name);
    const auto text = path ? base::readWholeFile(*path) : std::nullopt;
    if (!text) continue;
    const nlohmann::json fighter = nlohmann::json::parse(*text, nullptr, false);
    if (!fighter.is_object() || !fighter.contains("id") || !fighter["id"].is_number_integer()) continue;
    const int64_t id = fighter["id"].get<int64_t>();
    // The id becomes an index below: 0 would wrap round to a huge unsigned value, and the upper
    // bound keeps the resize small.
    if (id < 1 || id > 99) continue;
    // The list grows as needed, so the files may come in any id order: id 3 first gives three
    // elements with index 2 filled. An id without a file leaves a default element when a higher id
    // exists.
    if (heroPrefabs.size() < static_cast<size_t>(id)) heroPrefabs.resize(static_cast<size_t>(id));
    heroPrefabs[static_cast<size_t>(id - 1)] = name;
  }
}

bool VelkanGameConfig::readDocuments() {
  GameConfigData& data = *this;
  GameDataReader reader(data);
  for (std::string_view document : GameDataReader::kDocuments) {
    const auto path = app().resources().pathOf(document);
    const auto text = path ? base::readWholeFile(*path) : std::nullopt;
    if (!text) {
      engine::Log::error("VelkanGameConfig: cannot read " + std::string(document) + " (" +
                         (path ? path->string() : std::string("no such resource")) + ")");
      // Records from the documents read before this one stay in the object, but with loaded_ false
      // config() refuses them.
      return false;
    }
    if (document == GameDataReader::HEROES_DOC) engine::Log::info(*text);
    if (!reader.read(document, *text)) {
      const GameDataError& error = *reader.error();
      engine::Log::error("VelkanGameConfig: " + error.document + " is malformed at byte " + std::to_string(error.byte) +
                         ": " + error.message);
      return false;
    }
  }
  // Reached only when the documents have all been read; problems are logged as warnings and do not
  // stop the start-up.
  for (const GameDataProblem& problem : reader.problems()) {
    engine::Log::warning("VelkanGameConfig: " + problem.document + ": " + problem.text());
  }
  return true;
}

}  // namespace velkan
