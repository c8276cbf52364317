// velkan: the game. Parses and checks the command line, takes the data
// directory's lock, sets up the log, the App and the front-end and runs the
// "Velkan_Main" scene, in a window or headless.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "apps/common/cli_checks.h"
#include "engine/app.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/instance_lock.h"
#include "engine/key_script.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/stop_signals.h"
#include "engine/storage_sync.h"
#include "fight/sim/replay.h"
#include "frontend/frontend.h"
#include "game/battle/battle_autopilot.h"
#include "game/battle/battle_time.h"
#include "game/battle/live_battle_view.h"
#include "game/config/game_assets_check.h"
#include "game/config/setting_keys.h"
#include "game/flow/autoplay_player.h"
#include "game/flow/fight_result_keeper.h"
#include "game/flow/replay_opener.h"
#include "game/flow/velkan_main_scene.h"

namespace {

constexpr const char* kDefaultServer = "http://127.0.0.1:8780";
constexpr const char* kLogFileName = "velkan.log";
// Handed to writableFolderProblem by checkFolders to say what the folder is for.
constexpr const char* kDataExpected = "the folder of the player's database, preferences and log";

struct CommandLine {
  std::string dataDir;
  std::string assets;
  std::string server = kDefaultServer;
  std::string logFile;
  std::string logLevel = "info";
  bool verbose = false;
  bool headless = false;
  std::optional<std::uint64_t> frames;
  std::optional<std::uint64_t> seed;
  std::vector<std::string> sets;
  std::optional<std::string> openedFromNotification;
  std::optional<std::string> autoplay;
  int fights = 1;
  std::string screenshot;
  int screenWidth = 1280;
  int screenHeight = 720;
  bool checkData = false;
  std::string keys;
  std::string replay;
};

// The rotating log: velkan.log in the data directory when one is given on
// the command line or in $VELKAN_DATA_DIR (a separate player keeps a separate
// log), else in $XDG_STATE_HOME/velkan.
std::filesystem::path logPath(const CommandLine& cmd) {
  if (!cmd.dataDir.empty()) return std::filesystem::path(cmd.dataDir) / kLogFileName;
  const char* env = std::getenv("VELKAN_DATA_DIR");
  // An empty variable counts as unset and falls through to the state directory.
  if (env && *env) return std::filesystem::path(env) / kLogFileName;
  return engine::Device::resolveStateDir() / kLogFileName;
}

void addOptions(CLI::App& cli, CommandLine& cmd) {
  velkan_cli::setUp(cli, "velkan");
  cli.add_option("--data-dir", cmd.dataDir, "Where the database, preferences and lock file live")
      ->type_name("DIR")
      ->default_str(engine::Device::resolveDataDir(std::nullopt).string());
  cli.add_option("--assets", cmd.assets, "The assets folder")
      ->type_name("DIR")
      ->default_str(engine::Resources::resolveAssetsDir(std::nullopt).string());
  cli.add_option("--server", cmd.server, "The game server's base address")->type_name("URL");
  cli.add_flag("--headless", cmd.headless, "No window: null renderer and audio, fixed frame time");
  cli.add_option("--frames", cmd.frames, "Stop after N frames (default: run until quit)")
      ->check(velkan_cli::wholeNumberFrom(1))
      ->type_name("N");
  cli.add_option("--seed", cmd.seed, "Seed of every random stream (default: drawn and logged)")
      ->check(velkan_cli::nonNegative64())
      ->type_name("N");
  cli.add_option("--log", cmd.logFile, "Also write the log to FILE (emptied first)")->type_name("FILE");
  cli.add_option("--log-level", cmd.logLevel,
                 "Lowest level the log file keeps: info, warning or error (also the setting log_level)")
      ->check(CLI::IsMember({"info", "warning", "error"}))
      ->type_name("LEVEL");
  cli.add_flag("--verbose", cmd.verbose, "Print every log line on standard error, not only warnings and errors");
  cli.add_option("--set", cmd.sets, "Set a setting, KEY=VALUE (repeatable; an unknown key lists the known ones)")
      ->type_name("KEY=VALUE")
      ->default_str("")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  cli.add_option("--opened-from-notification", cmd.openedFromNotification,
                 "Start as if a tap on the notification titled TITLE opened the game")
      ->type_name("TITLE");
  cli.add_option("--autoplay", cmd.autoplay, "A scripted player taps through the menus and plays: story or free")
      ->check(CLI::IsMember({"story", "free"}))
      ->type_name("MODE");
  cli.add_option("--fights", cmd.fights, "With --autoplay: play K fights, then quit")
      ->check(velkan_cli::wholeNumberFrom(1))
      ->type_name("K");
  cli.add_option("--screenshot", cmd.screenshot,
                 "Write a PNG of the last frame to FILE when the game ends (also headless)")
      ->type_name("FILE");
  cli.add_option_function<std::string>(
         "--screen",
         [&cmd](const std::string& size) {
           int w = 0;
           int h = 0;
           char x = 0;
           char rest = 0;
           if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 320 || h < 240 ||
               w > 7680 || h > 4320) {
             throw CLI::ValidationError("--screen", "expected WIDTHxHEIGHT from 320x240 to 7680x4320, got " + size);
           }
           cmd.screenWidth = w;
           cmd.screenHeight = h;
         },
         "The screen's size in pixels, WIDTHxHEIGHT: the window's first size, or a headless screenshot's (1280x720)")
      ->type_name("WxH");
  cli.add_option("--keys", cmd.keys, "Press keys at given frames, one \"FRAME KEY\" a line (SDL key names; # comments)")
      ->type_name("FILE");
  cli.add_option("--replay", cmd.replay, "Open a saved replay and play it")->type_name("FILE");
  cli.add_flag("--check-data", cmd.checkData,
               "Read every game-data document, fighter and stage; print each problem; exit 1 if any");
  cli.footer("The log goes to " + logPath(cmd).string() +
             " ($XDG_STATE_HOME/velkan/velkan.log, else ~/.local/state/velkan/velkan.log; velkan.log in the "
             "data directory when --data-dir or VELKAN_DATA_DIR names one), kept to " +
             std::to_string(engine::Log::kRotatingFileCount) + " older files of at most " +
             std::to_string(engine::Log::kRotatingFileBytes / 1024) + " KiB.\n\nSettings (--set KEY=VALUE): name, default, unit, meaning\n" +
             velkan::SettingKeys::describe());
}

// The settings from the command line; a problem text when one is refused.
std::optional<std::string> fillSettings(const CommandLine& cmd, engine::AppSettings& settings) {
  // Goes in before the --set loop, so a --set of the same key is applied after it.
  settings.set("server", cmd.server);
  if (cmd.openedFromNotification) settings.set("opened_from_notification", *cmd.openedFromNotification);
  for (const std::string& assignment : cmd.sets) {
    // A scratch object holding just this assignment: its first entry gives the key, which is
    // checked before the real settings are touched.
    engine::AppSettings one;
    if (!one.setFromAssignment(assignment)) return "--set expects KEY=VALUE, got \"" + assignment + "\"";
    const std::string key = one.all().begin()->first;
    if (!velkan::SettingKeys::known(key)) {
      return "--set: unknown setting \"" + key + "\"; the known settings are:\n" + velkan::SettingKeys::describe();
    }
    settings.setFromAssignment(assignment);
  }
  // The option --log-level is limited to its three names by the parser, but a value that came
  // through --set has only had its key checked, so it is checked here.
  if (settings.has("log_level") && !engine::parseLogLevel(settings.getString("log_level"))) {
    return "--set log_level: expects info, warning or error, got \"" + settings.getString("log_level") + "\"";
  }
  return std::nullopt;
}

// The folder checks; a problem text when one fails.
std::optional<std::string> checkFolders(const CommandLine& cmd, const std::filesystem::path& dataDir) {
  // Only a folder the player named is checked; without --assets the folder is left to the
  // resolver.
  if (!cmd.assets.empty()) {
    if (auto problem =
            velkan_cli::existingFolderProblem("--assets", cmd.assets, "config", velkan_cli::kAssetsFolderExpected)) {
      return problem;
    }
  }
  // The label follows where the folder came from, so a player who never typed --data-dir is not
  // told that the option is wrong.
  return velkan_cli::writableFolderProblem(cmd.dataDir.empty() ? "the data directory" : "--data-dir", dataDir,
                                           kDataExpected);
}

// The log: warnings and errors on the console unless --verbose, the rotating
// file from the chosen level up.
void setUpLog(const CommandLine& cmd, const engine::AppSettings& settings, bool levelGiven) {
  engine::Log::setConsoleLevel(cmd.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  std::string level = cmd.logLevel;
  // An explicit --log-level wins over the setting, and the setting over the default. With --set
  // log_level=error alone the file keeps errors; adding --log-level warning makes it warning.
  // levelGiven is needed because cmd.logLevel holds "info" even when nobody typed it.
  if (!levelGiven && settings.has("log_level")) level = settings.getString("log_level");
  engine::Log::setRotatingFile(logPath(cmd), engine::parseLogLevel(level).value_or(engine::LogLevel::Info));
}

// The scripted player; made before the menu scene, so its steps come first
// in every frame.
void addAutoplay(engine::App& app, const std::string& modeName, int fights) {
  // A starting value for parseMode to overwrite; the parser has already limited the name to story
  // or free.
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
  // Empty when the option was not given. runGame creates the matching player object only for a
  // value that is present.
  std::optional<engine::KeyScript> keys;
  std::optional<fight::Replay> replay;
};

bool readInputs(const CommandLine& cmd, Inputs& inputs) {
  std::string error;
  // The load is tried only when a path was given, and its result is stored and tested in one step:
  // an empty result means failure, with the reason in error.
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

// What one run of the game holds, in the order it is made: the front-end
// (it decides whether the App runs headless), what it draws of a fight, and
// the App.
struct Game {
  explicit Game(frontend::FrontendOptions frontOptions) : front(std::move(frontOptions)) {}
  frontend::Frontend front;
  const velkan::LiveBattleView battleView;
  std::unique_ptr<engine::App> app;
  std::uint64_t maxFrames = 0;
};

// Makes the front-end and the App and loads the menu scene; nullptr (after
// logging why) when no game can start.
std::unique_ptr<Game> startGame(const CommandLine& cmd, engine::AppOptions options, Inputs inputs) {
  // A window unless --headless; without a display the game falls back to
  // headless with a warning; a display that does not answer ends the start.
  frontend::FrontendOptions frontOptions;
  frontOptions.window = !cmd.headless;
  frontOptions.screenshot = cmd.screenshot;
  frontOptions.width = cmd.screenWidth;
  frontOptions.height = cmd.screenHeight;
  auto game = std::make_unique<Game>(frontOptions);
  if (!game->front.displayProblem().empty()) {
    engine::Log::error("velkan: " + game->front.displayProblem());
    return nullptr;
  }
  options.headless = !game->front.windowOpen();
  game->app = std::make_unique<engine::App>(std::move(options));
  engine::App& app = *game->app;
  engine::Log::info(std::string("Velkan ") + VELKAN_VERSION + " starting");
  engine::Log::info("Data directory: " + app.dataDir().string());
  engine::Log::info("Assets: " + app.assetsDir().string());
  game->front.install(app, game->battleView, velkan::BattleTime::getInstance());
  velkan::registerScenes(app);
  engine::GameObject& stopper = app.createObject("StopOnSignal");
  stopper.setSurviveSceneLoad(true);
  stopper.addComponent<engine::StopOnSignal>();
  if (cmd.autoplay) addAutoplay(app, *cmd.autoplay, cmd.fights);
  if (inputs.replay) app.createObject("ReplayOpener").addComponent<velkan::ReplayOpener>(std::move(*inputs.replay));
  if (inputs.keys) app.createObject("KeyScript").addComponent<engine::KeyScriptPlayer>(std::move(*inputs.keys));
  app.loadScene("Velkan_Main");
  game->maxFrames = cmd.frames.value_or(0);
  return game;
}

// After the loop: a fight result a full disk held back is stored now, or
// named and the exit is not 0; the screenshot, the last log line, then the
// App's teardown.
int finishGame(std::unique_ptr<Game> game, int code) {
  code = velkan::FightResultKeeper::finishBeforeExit(code);
  if (!game->front.finish() && code == 0) code = 1;
  engine::Log::info("Stopped after " + std::to_string(game->app->frameCount()) + " frames");
  game->app.reset();
  return code;
}

#ifdef __EMSCRIPTEN__
// The browser owns the loop: one frame per animation frame until the game
// quits (or --frames are done), then the same finish as a native run; the
// page learns the exit code through Module.velkanExited.
std::unique_ptr<Game> browserGame;

bool browserGameDone(const Game& game) {
  return game.app->quitRequested() || (game.maxFrames != 0 && game.app->frameCount() >= game.maxFrames);
}

void browserFrame() {
  Game& game = *browserGame;
  if (game.app->headless()) {
    // Nothing is shown: as many frames as fit in most of an animation frame.
    const double until = emscripten_get_now() + 12.0;
    while (!browserGameDone(game) && emscripten_get_now() < until) game.app->loopFrame();
  } else {
    const double began = emscripten_get_now();
    game.app->loopFrame();
    // A frame's cost, for the page's benchmark when it asks (Module.velkanFrameMs).
    EM_ASM({ if (Module.velkanFrameMs) Module.velkanFrameMs.push($0); }, emscripten_get_now() - began);
  }
  if (!browserGameDone(game)) return;
  emscripten_cancel_main_loop();
  const int exitCode = game.app->exitCode();
  const int code = finishGame(std::move(browserGame), exitCode);
  engine::StorageSync::saveIfChanged();  // what the teardown wrote
  EM_ASM({ if (Module.velkanExited) Module.velkanExited($0); }, code);
}

int runGame(const CommandLine& cmd, engine::AppOptions options, Inputs inputs) {
  browserGame = startGame(cmd, std::move(options), std::move(inputs));
  if (!browserGame) return 1;
  emscripten_set_main_loop(&browserFrame, 0, false);
  return 0;
}
#else
int runGame(const CommandLine& cmd, engine::AppOptions options, Inputs inputs) {
  std::unique_ptr<Game> game = startGame(cmd, std::move(options), std::move(inputs));
  if (!game) return 1;
  const int code = game->app->run(game->maxFrames);
  return finishGame(std::move(game), code);
}
#endif

}  // namespace

// Goes from the cheap checks to the lasting effects: command line, settings, folders and input
// files come before the lock, and the log and the game after it. Unusable input found here returns
// 2, a lock not held or a failed start 1.
int main(int argc, char** argv) {
  CLI::App cli{"Velkan: a one-against-one fighting game"};
  CommandLine cmd;
  addOptions(cli, cmd);
  // A value means the program is to end now with that code; an empty result lets the start go on.
  if (const std::optional<int> exit = velkan_cli::parse(cli, argc, argv)) return *exit;
  // Returns before the data directory is checked or locked, so the check needs neither a writable
  // data folder nor the lock.
  if (cmd.checkData) {
    if (!cmd.assets.empty()) {
      if (auto problem =
              velkan_cli::existingFolderProblem("--assets", cmd.assets, "config", velkan_cli::kAssetsFolderExpected)) {
        std::cerr << "velkan: " << *problem << "\n";
        return 2;
      }
    }
    return velkan::GameAssetsCheck::run(
        engine::Resources::resolveAssetsDir(cmd.assets.empty() ? std::nullopt
                                                               : std::optional<std::filesystem::path>(cmd.assets)),
        std::cout);
  }

  engine::AppOptions options;
  options.dataDir = cmd.dataDir;
  options.assetsDir = cmd.assets;
  options.logFile = cmd.logFile;
  options.seed = cmd.seed;
  // Resolved here as well because the folder check and the lock need the actual path before an App
  // exists.
  const std::filesystem::path dataDir = engine::Device::resolveDataDir(
      cmd.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(cmd.dataDir));
  std::optional<std::string> problem = fillSettings(cmd, options.settings);
  // Skipped when the settings were refused, so only the first problem is printed.
  if (!problem) problem = checkFolders(cmd, dataDir);
  if (problem) {
    std::cerr << "velkan: " << *problem << "\n";
    return 2;
  }
  Inputs inputs;
  if (!readInputs(cmd, inputs)) return 2;
  // Held until main returns, which is after runGame has destroyed the App.
  engine::InstanceLock lock(dataDir);
  if (!lock.held()) {
    std::cerr << "velkan: " << lock.problem() << "\n";
    return 1;
  }
  // Waits for the lock, so a second start on the same data directory ends before it opens the log
  // file the first one is writing. count() tells a typed --log-level from its default.
  setUpLog(cmd, options.settings, cli.count("--log-level") > 0);
  engine::StopSignals::install();
  // By the time the handler runs, the locals of runGame, the App and front-end among them, have
  // been destroyed; the log is static and can still take the message.
  try {
    return runGame(cmd, std::move(options), std::move(inputs));
  } catch (const std::exception& e) {
    engine::Log::error(std::string("Velkan failed to start: ") + e.what());
    return 1;
  }
}
