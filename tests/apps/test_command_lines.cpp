// The three programs' command lines as a player types them: --version and
// --help (with defaults and where the log goes), every refused value with the
// option it belongs to, bad paths with what belongs there and the system's
// reason; then the game's start-up guards: a second copy on the same data
// directory, SIGTERM ending a running game cleanly, and a display that does
// not answer. Skipped when the programs are not built.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/instance_lock.h"
#include "tests/support/case_name.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

// POSIX leaves this declaration to the program. The game spawned by hand below is given this
// environment, so it inherits the test's own.
extern char** environ;

namespace {

using test_support::programBuilt;
using test_support::ProgramRun;
using test_support::runProgram;
using test_support::shellQuoted;

// One row of the table of bad command lines. The placeholder may stand in the arguments as well as
// in the expected line, because the temporary folder's path is not known when the table is built.
struct RefusedCase {
  const char* program;
  std::vector<std::string> args;
  // The first line printed, exactly ("{dir}" stands for the test's folder).
  std::string firstLine;
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

// Exit code 2 marks a refused command line, while the start-up failures tested further down end
// with 1. Only the first line is compared, so a row need not repeat what may follow it, such as
// the list of known settings.
TEST_P(RefusedCommandLine, EndsWithTwoAndSaysWhatWasWrong) {
  const RefusedCase& c = GetParam();
  if (!programBuilt(c.program)) GTEST_SKIP() << c.program << " is not built";
  test_support::TempDir dir;
  // A regular file for the rows that name it where a folder is expected, or as the parent of one.
  dir.write("plain-file", "x");
  auto expand = [&](std::string text) {
    // Replaces each occurrence, 5 being the length of the placeholder. The search restarts from
    // the front, so it ends only if the folder's own path does not contain the placeholder.
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.path().string());
    return text;
  };
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(expand(arg));
  const ProgramRun run = runProgram(c.program, args);
  EXPECT_EQ(run.exitCode, 2) << run.out;
  // Without a line break find() gives npos, and substr() then takes the whole output.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), expand(c.firstLine)) << run.out;
}

// These two strings must stay above the table: objects in one file are initialised in order, and
// the rows append them while the table is being built.
const std::string kAssets = "(expected the game's assets folder, with config/, fighters/, stages/ and lang/ in it)";
const std::string kData = "(expected the folder of the player's database, preferences and log)";

// The number rows sit just outside or beyond the accepted range: 18446744073709551616 is one more
// than the largest 64-bit value, and 0 is one less than the smallest frame count. The path rows go
// through the different reasons for a refusal: missing, not a folder, a folder without the
// expected content, and a folder that cannot be made.
const RefusedCase kRefused[] = {
    {"velkan", {"--frames", "0"}, "--frames: expects a whole number at least 1, got \"0\""},
    {"velkan",
     {"--seed", "-1"},
     "--seed: expects a non-negative 64-bit number (0 to 18446744073709551615), got \"-1\""},
    {"velkan",
     {"--seed", "18446744073709551616"},
     "--seed: expects a non-negative 64-bit number (0 to 18446744073709551615), got \"18446744073709551616\""},
    {"velkan", {"--fights", "0"}, "--fights: expects a whole number at least 1, got \"0\""},
    {"velkan", {"--set", "no.such.key=1"}, "velkan: --set: unknown setting \"no.such.key\"; the known settings are:"},
    {"velkan", {"--set", "novalue"}, "velkan: --set expects KEY=VALUE, got \"novalue\""},
    {"velkan", {"--set", "log_level=loud"}, "velkan: --set log_level: expects info, warning or error, got \"loud\""},
    {"velkan", {"--log-level", "loud"}, "--log-level: loud not in {info,warning,error}"},
    {"velkan", {"--assets", "{dir}/none"}, "velkan: --assets: {dir}/none: No such file or directory " + kAssets},
    {"velkan", {"--assets", "{dir}/plain-file"}, "velkan: --assets: {dir}/plain-file is not a folder " + kAssets},
    {"velkan", {"--assets", "{dir}"}, "velkan: --assets: {dir} has no \"config\" in it " + kAssets},
    {"velkan", {"--check-data", "--assets", "{dir}"}, "velkan: --assets: {dir} has no \"config\" in it " + kAssets},
    {"velkan", {"--data-dir", "{dir}/plain-file"}, "velkan: --data-dir: {dir}/plain-file is not a folder " + kData},
    {"velkan",
     {"--data-dir", "{dir}/plain-file/data"},
     "velkan: --data-dir: {dir}/plain-file/data: cannot make the folder: Not a directory " + kData},
    {"velkan-sim",
     {"--seed", "-5"},
     "--seed: expects a non-negative 64-bit number (0 to 18446744073709551615), got \"-5\""},
    {"velkan-sim",
     {"--assets", "{dir}/none"},
     "velkan-sim: --assets: {dir}/none: No such file or directory " + kAssets},
    {"velkan-sim", {"--assets", "{dir}"}, "velkan-sim: --assets: {dir} has no \"config\" in it " + kAssets},
    {"velkan-sim",
     {"--data-dir", "{dir}/plain-file"},
     "velkan-sim: --data-dir: {dir}/plain-file is not a folder (expected the folder of the fights' database)"},
    {"velkan-sim",
     {"--replay", "{dir}/none.json"},
     "velkan-sim: replay: cannot read {dir}/none.json: No such file or directory"},
    {"velkan", {"--keys", "{dir}"}, "velkan: cannot read the key script {dir}: Is a directory"},
    {"velkan-server", {"--port", "70000"}, "--port: expects a whole number from 0 to 65535, got \"70000\""},
    {"velkan-server",
     {"--db", "{dir}/plain-file/server.db"},
     "velkan-server: --db: {dir}/plain-file is not a folder (expected the folder of the server's SQLite database)"},
};

INSTANTIATE_TEST_SUITE_P(Table, RefusedCommandLine, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           // GoogleTest wants unique names made of letters, digits and
                           // underscores, so the command line goes through caseName() together
                           // with the row's index rather than being used as it is.
                           std::string text = info.param.program;
                           for (const std::string& arg : info.param.args) text += " " + arg;
                           return test_support::caseName(info.index, text);
                         });

TEST(ProgramVersions, EveryProgramPrintsItsNameAndVersion) {
  for (const char* program : {"velkan", "velkan-sim", "velkan-server"}) {
    // A program that is not built is passed over, so the others are still checked.
    if (!programBuilt(program)) continue;
    const ProgramRun run = runProgram(program, {"--version"});
    EXPECT_EQ(run.exitCode, 0) << program;
    // The whole output is compared, so a stray log line or warning would fail the test too.
    EXPECT_EQ(run.out, std::string(program) + " " + VELKAN_VERSION + "\n");
  }
}

TEST(ProgramHelp, TheGamesHelpShowsDefaultsAndWhereTheLogGoes) {
  if (!programBuilt("velkan")) GTEST_SKIP() << "velkan is not built";
  test_support::TempDir dir;
  // Setting the state folder makes the log path in the help predictable and independent of the
  // account that runs the test.
  const ProgramRun run =
      runProgram("velkan", {"--help"}, {.env = "XDG_STATE_HOME=" + shellQuoted((dir / "state").string())});
  EXPECT_EQ(run.exitCode, 0);
  // The text after the last equals sign in these three expectations is the option's default, so
  // changing a default means changing it here.
  EXPECT_NE(run.out.find("--server URL=http://127.0.0.1:8780"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--fights K:1+=1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--log-level LEVEL:{info,warning,error}=info"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The log goes to " + (dir / "state" / "velkan" / "velkan.log").string()), std::string::npos)
      << run.out;
}

// Shared ground for tests that start the game. GoogleTest makes a new fixture object for each
// test, so each gets its own temporary folder and no lock, log or database passes from one to the
// next. A skip in SetUp() keeps the test body from running.
class GameStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programBuilt("velkan")) GTEST_SKIP() << "velkan is not built";
  }
  test_support::TempDir dir;
  // Arguments for a run without a window, with its data in the test's folder, a loopback server
  // address and a fixed seed. Extra arguments go at the end; without a frame limit among them the
  // game is left to run until it is stopped.
  std::vector<std::string> headless(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--server", "http://127.0.0.1:9",
                                  "--seed",     "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

TEST_F(GameStart, ASecondCopyOnTheSameDataDirectorySaysSoAndEnds) {
  // The folder has to exist before the lock is taken, because the lock file lives inside it.
  std::filesystem::create_directories(dir / "data");
  // Held by the test process itself until the end of the test, which is why the message below must
  // name getpid() as the other copy.
  engine::InstanceLock first(dir / "data");
  ASSERT_TRUE(first.held());
  // The frame limit makes the run end even if the second copy were wrongly let in.
  const ProgramRun run = runProgram("velkan", headless({"--frames", "5"}));
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(run.out, "velkan: another copy of the game is already running on the data directory " +
                         (dir / "data").string() + " (process " + std::to_string(::getpid()) + "); lock file " +
                         (dir / "data" / "velkan.lock").string() + "\n");
  // The missing database file shows that the lock is tested before the data is opened.
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "velkan")) << "the second copy opened the database";
}

// Starts the game by hand because the test needs its process id while it is still running.
TEST_F(GameStart, SigtermEndsARunningGameCleanly) {
  const std::string out = (dir / "out.txt").string();
  std::vector<std::string> args{(test_support::programFolder() / "velkan").string()};
  for (const std::string& a : headless()) args.push_back(a);
  std::vector<char*> argv;
  // These pointers refer to the strings in args, so args must not change from here until the
  // spawn. The list has to end with a null pointer.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added: standard output goes to the file first, then
  // standard error is made a copy of it. The other way round, errors would go to the test's own
  // output.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  // posix_spawn() returns the error number itself, so 0 means the child was made.
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Running once the log says the main scene is loading.
  const auto log = dir / "data" / "velkan.log";
  // Waits at most 200 times 25 ms, about 5 seconds plus the reads. Waiting for the log line
  // matters because a signal sent before the game handles it would end the process by default
  // action. Running out of tries is no failure in itself; the checks below decide.
  for (int i = 0; i < 200 && test_support::readFile(log).find("Loading scene \"Velkan_Main\"") == std::string::npos;
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The exit status below has a meaning only when the process exited by itself, so this is
  // asserted first.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << test_support::readFile(out);
  EXPECT_EQ(WEXITSTATUS(status), 0) << test_support::readFile(out);
  const std::string text = test_support::readFile(log);
  EXPECT_NE(text.find("[info] Stopping on SIGTERM"), std::string::npos) << text;
  EXPECT_NE(text.find("[info] Stopped after "), std::string::npos) << text;
  // The lock went with it.
  EXPECT_TRUE(engine::InstanceLock(dir / "data").held());
}

TEST_F(GameStart, ADisplayThatDoesNotAnswerIsReportedNamingTheHeadlessChoice) {
  // Started without --headless, and with the display variables set here so that the desktop
  // session of the test machine does not decide the outcome.
  const ProgramRun run = runProgram("velkan", {"--data-dir", (dir / "data").string(), "--frames", "5"},
                                    {.env = "DISPLAY=:97 WAYLAND_DISPLAY= SDL_VIDEODRIVER="});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("[error] velkan: cannot open the display \":97\" ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("); start with --headless to play without a window\n"), std::string::npos) << run.out;
  // The warning before it gives the same reason, not an error text SDL kept
  // from an earlier call.
  const std::string warning = "[warning] SDL could not start: ";
  const std::string error = "cannot open the display \":97\" (";
  const std::size_t w = run.out.find(warning);
  const std::size_t e = run.out.find(error);
  // Both positions must be valid before lengths are added to them; npos plus a length would wrap
  // round to a small offset and compare unrelated text.
  ASSERT_NE(w, std::string::npos) << run.out;
  ASSERT_NE(e, std::string::npos) << run.out;
  const std::size_t wFrom = w + warning.size();
  const std::size_t eFrom = e + error.size();
  // Cuts the reason out of both messages. The warning's runs to the end of its line and the
  // error's to the closing bracket, so "could not start: X" and "(X); start with" both give X.
  EXPECT_EQ(run.out.substr(wFrom, run.out.find('\n', wFrom) - wFrom),
            run.out.substr(eFrom, run.out.find("); start with", eFrom) - eFrom))
      << run.out;
}

TEST_F(GameStart, TheConsoleShowsWarningsOnlyAndTheLogFileEverything) {
  const ProgramRun quiet = runProgram("velkan", headless({"--frames", "5"}));
  ASSERT_EQ(quiet.exitCode, 0) << quiet.out;
  EXPECT_EQ(quiet.out.find("[info]"), std::string::npos) << quiet.out;
  // Read before the verbose run, which uses the same data directory, so the line found here comes
  // from the quiet run.
  const std::string file = test_support::readFile(dir / "data" / "velkan.log");
  EXPECT_NE(file.find("[info] Velkan " VELKAN_VERSION " starting"), std::string::npos) << file;
  const ProgramRun verbose = runProgram("velkan", headless({"--frames", "5", "--verbose"}));
  EXPECT_NE(verbose.out.find("[info] Velkan " VELKAN_VERSION " starting"), std::string::npos) << verbose.out;
}

TEST(ServerStart, APortAlreadyBoundIsRefusedWithTheSystemsReason) {
  if (!programBuilt("velkan-server")) GTEST_SKIP() << "velkan-server is not built";
  // Takes a port first and keeps it until the server has ended, so the server's own attempt must
  // collide.
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and the system picks a free one; getsockname() then tells which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  // The port is stored in network byte order. Unconverted, 8080 would read as 36895 on a
  // little-endian machine.
  const std::string port = std::to_string(ntohs(address.sin_port));
  test_support::TempDir dir;
  const ProgramRun run = runProgram("velkan-server", {"--port", port, "--db", (dir / "server.db").string()});
  ::close(holder);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(run.out, "velkan-server: cannot listen on 127.0.0.1:" + port + ": Address already in use\n");
}

TEST(ServerStart, TheDatabaseGoesUnderTheDataHomeByDefault) {
  if (!programBuilt("velkan-server")) GTEST_SKIP() << "velkan-server is not built";
  test_support::TempDir dir;
  // The help text shows the default path, so it can be checked without starting a server or making
  // a database.
  const ProgramRun run =
      runProgram("velkan-server", {"--help"}, {.env = "XDG_DATA_HOME=" + shellQuoted(dir.path().string())});
  EXPECT_NE(run.out.find("--db TEXT=" + (dir / "velkan-server" / "velkan-server.db").string()), std::string::npos)
      << run.out;
}

// The install into a fresh prefix: the installed game finds the installed
// assets beside itself, and the desktop entry and icons are where desktops
// look for them.
TEST(Installed, TheGameRunsFromAnyPrefixWithItsOwnAssets) {
  // The shell's command -v fails when cmake is not on the path, and the test is then skipped.
  if (!programBuilt("velkan") || std::system("command -v cmake > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "nothing to install";
  test_support::TempDir dir;
  // The line is run by a shell, so each path is quoted. Both output streams go to a file that is
  // printed only if the install fails.
  const std::string install = "cmake --install " + shellQuoted(VELKAN_BINARY_DIR) + " --prefix " +
                              shellQuoted((dir / "prefix").string()) + " > " +
                              shellQuoted((dir / "install.txt").string()) + " 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << test_support::readFile(dir / "install.txt");
  const auto prefix = dir / "prefix";
  for (const char* file : {"bin/velkan", "bin/velkan-sim", "bin/velkan-server", "share/applications/velkan.desktop",
                           "share/icons/hicolor/16x16/apps/velkan.png", "share/icons/hicolor/256x256/apps/velkan.png",
                           "share/man/man6/velkan.6", "share/velkan/assets/config/LevelsData.json"}) {
    // An expectation rather than an assertion, so one run names each missing file.
    EXPECT_TRUE(std::filesystem::exists(prefix / file)) << file;
  }
  const ProgramRun run =
      test_support::runCommand("env -u VELKAN_ASSETS_DIR " + shellQuoted((prefix / "bin" / "velkan").string()) +
                               " --headless --frames 5 --verbose --seed 1 --server http://127.0.0.1:9 --data-dir " +
                               shellQuoted((dir / "data").string()));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // The line break at the end pins the whole path, so a longer one starting the same way does not
  // match.
  EXPECT_NE(run.out.find("[info] Assets: " + (prefix / "share" / "velkan" / "assets").string() + "\n"),
            std::string::npos)
      << run.out;
  // The desktop entry is validated only where the tool is installed; elsewhere the test ends
  // without this check.
  if (std::system("command -v desktop-file-validate > /dev/null 2>&1") == 0) {
    const std::string validate =
        "desktop-file-validate " + shellQuoted((prefix / "share" / "applications" / "velkan.desktop").string());
    EXPECT_EQ(std::system(validate.c_str()), 0);
  }
}

}  // namespace
