// velkan: the game. Parses the command line, sets up the App and runs the
// "Velkan_Main" scene, in a window or headless.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/key_script.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/config/game_assets_check.h"
#include "game/battle/battle_autopilot.h"
#include "game/battle/battle_time.h"
#include "game/battle/live_battle_view.h"
#include "fight/sim/replay.h"
#include "game/flow/autoplay_player.h"
#include "game/flow/replay_opener.h"
#include "frontend/frontend.h"
#include "game/flow/velkan_main_scene.h"

namespace {

constexpr const char* kDefaultServer = "http://127.0.0.1:8780";

struct CommandLine {
  std::string dataDir;
  std::string assets;
  std::string server = kDefaultServer;
  std::string logFile;
  bool headless = false;
  std::optional<std::uint64_t> frames;
  std::optional<std::uint64_t> seed;
  std::vector<std::string> sets;
  std::optional<std::string> openedFromNotification;
  std::optional<std::string> autoplay;
  int fights = 1;
  std::string screenshot;
  bool checkData = false;
  std::string keys;
  std::string replay;
};

void addOptions(CLI::App& cli, CommandLine& cmd) {
  cli.set_version_flag("--version", std::string(VELKAN_VERSION), "Print the version and exit");
  cli.add_option("--data-dir", cmd.dataDir, "Where the database, preferences and logs live");
  cli.add_option("--assets", cmd.assets, "The assets folder");
  cli.add_option("--server", cmd.server, "The game server's base address")
      ->capture_default_str();
  cli.add_flag("--headless", cmd.headless, "No window: null renderer and audio, fixed frame time");
  cli.add_option("--frames", cmd.frames, "Stop after N frames")->check(CLI::PositiveNumber);
  cli.add_option("--seed", cmd.seed, "Seed of every random stream");
  cli.add_option("--log", cmd.logFile, "Also write the log to FILE");
  cli.add_option("--set", cmd.sets, "Set a setting, KEY=VALUE (repeatable)")
      ->type_name("KEY=VALUE")
      ->allow_extra_args(false);
  cli.add_option("--opened-from-notification", cmd.openedFromNotification,
                 "Start as if a tap on the notification titled TITLE opened the game")
      ->type_name("TITLE");
  cli.add_option("--autoplay", cmd.autoplay,
                 "A scripted player taps through the menus and plays: story or free")
      ->check(CLI::IsMember({"story", "free"}));
  cli.add_option("--fights", cmd.fights, "With --autoplay: play K fights, then quit")
      ->check(CLI::PositiveNumber)
      ->type_name("K");
  cli.add_option("--screenshot", cmd.screenshot,
                 "Write a PNG of the last frame to FILE when the game ends (also headless)")
      ->type_name("FILE");
  cli.add_option("--keys", cmd.keys,
                 "Press keys at given frames, one \"FRAME KEY\" a line (SDL key names; # comments)")
      ->type_name("FILE");
  cli.add_option("--replay", cmd.replay, "Open a saved replay and play it")->type_name("FILE");
  cli.add_flag("--check-data", cmd.checkData,
               "Read every game-data document, fighter and stage; print each problem; exit 1 if any");
}

// The App's options from the command line; none (after saying why on
// standard error) when a --set is not KEY=VALUE.
std::optional<engine::AppOptions> appOptions(const CommandLine& cmd) {
  engine::AppOptions options;
  options.dataDir = cmd.dataDir;
  options.assetsDir = cmd.assets;
  options.logFile = cmd.logFile;
  options.seed = cmd.seed;
  options.settings.set("server", cmd.server);
  if (cmd.openedFromNotification) options.settings.set("opened_from_notification", *cmd.openedFromNotification);
  for (const std::string& assignment : cmd.sets) {
    if (!options.settings.setFromAssignment(assignment)) {
      std::cerr << "--set expects KEY=VALUE, got \"" << assignment << "\"\n";
      return std::nullopt;
    }
  }
  return options;
}

// The scripted player; made before the menu scene, so its steps come first
// in every frame.
void addAutoplay(engine::App& app, const std::string& modeName, int fights) {
  velkan::AutoplayPlayer::Mode mode = velkan::AutoplayPlayer::Mode::Story;
  velkan::AutoplayPlayer::parseMode(modeName, mode);
  engine::GameObject& player = app.createObject("Autoplay");
  player.addComponent<velkan::AutoplayPlayer>(mode, fights, std::cout);
  // A player who has the gems pays the revive with them.
  player.addComponent<velkan::BattleAutopilot>().reviveByGems = true;
}

// What --keys and --replay name, read before anything starts; false (after
// saying why on standard error) when a file cannot be used.
struct Inputs {
  std::optional<engine::KeyScript> keys;
  std::optional<fight::Replay> replay;
};

bool readInputs(const CommandLine& cmd, Inputs& inputs) {
  std::string error;
  if (!cmd.keys.empty() && !(inputs.keys = engine::KeyScript::load(cmd.keys, error))) {
    std::cerr << "velkan: " << error << "\n";
    return false;
  }
  if (!cmd.replay.empty() && !(inputs.replay = fight::Replay::load(cmd.replay, error))) {
    std::cerr << "velkan: " << error << "\n";
    return false;
  }
  return true;
}

int runGame(const CommandLine& cmd, engine::AppOptions options, Inputs inputs) {
  // A window unless --headless; without a display the game falls back to
  // headless with a warning.
  frontend::FrontendOptions frontOptions;
  frontOptions.window = !cmd.headless;
  frontOptions.screenshot = cmd.screenshot;
  frontend::Frontend front(frontOptions);
  options.headless = !front.windowOpen();
  // What the front-end draws of a fight; it outlives the App.
  const velkan::LiveBattleView battleView;

  try {
    engine::App app(std::move(options));
    engine::Log::info(std::string("Velkan ") + VELKAN_VERSION + " starting");
    engine::Log::info("Data directory: " + app.dataDir().string());
    front.install(app, battleView, velkan::BattleTime::getInstance());
    velkan::registerScenes(app);
    if (cmd.autoplay) addAutoplay(app, *cmd.autoplay, cmd.fights);
    if (inputs.replay) app.createObject("ReplayOpener").addComponent<velkan::ReplayOpener>(std::move(*inputs.replay));
    if (inputs.keys) app.createObject("KeyScript").addComponent<engine::KeyScriptPlayer>(std::move(*inputs.keys));
    app.loadScene("Velkan_Main");
    int code = app.run(cmd.frames.value_or(0));
    if (!front.finish() && code == 0) code = 1;
    engine::Log::info("Stopped after " + std::to_string(app.frameCount()) + " frames");
    return code;
  } catch (const std::exception& e) {
    engine::Log::error(std::string("Velkan failed to start: ") + e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Velkan: a one-against-one fighting game"};
  CommandLine cmd;
  addOptions(cli, cmd);
  CLI11_PARSE(cli, argc, argv);
  if (cmd.checkData) {
    return velkan::GameAssetsCheck::run(
        engine::Resources::resolveAssetsDir(cmd.assets.empty() ? std::nullopt : std::optional<std::filesystem::path>(cmd.assets)),
        std::cout);
  }
  std::optional<engine::AppOptions> options = appOptions(cmd);
  if (!options) return 2;
  Inputs inputs;
  if (!readInputs(cmd, inputs)) return 2;
  return runGame(cmd, std::move(*options), std::move(inputs));
}
