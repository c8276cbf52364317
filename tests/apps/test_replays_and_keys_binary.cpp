// The built programs as a player runs them: a story fight reached from the
// main menu with the keyboard alone (velkan --headless --keys), and the
// replay that a played story fight leaves in the data directory checked by
// velkan-sim --replay, which refuses a damaged or newer file with a reason
// and exits non-zero on a changed one. Skipped when the programs are not
// built.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace {

const std::filesystem::path kBin = std::filesystem::path(VELKAN_BINARY_DIR) / "bin";

struct KeysProgramRun {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

std::string keysQuoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

KeysProgramRun run(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& errFile) {
  std::string command = keysQuoted((kBin / program).string());
  for (const std::string& arg : args) command += " " + keysQuoted(arg);
  command += " 2>" + keysQuoted(errFile.string()) + " </dev/null";
  KeysProgramRun r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  r.err = text.str();
  return r;
}

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kBin / "velkan") || !std::filesystem::exists(kBin / "velkan-sim")) {
      GTEST_SKIP() << "velkan or velkan-sim is not built";
    }
  }
  std::vector<std::string> game(std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--assets",
                                     VELKAN_SOURCE_ASSETS,
                                     "--server",
                                     "http://127.0.0.1:9",
                                     "--seed",
                                     "3"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  test_support::TempDir dir;
};

TEST_F(ProgramsTest, KeysAloneLeadFromTheMainMenuIntoTheNextStoryFight) {
  // Enter on each screen: Story (the main menu's first action), the next
  // level, Fight on the hero selection, Fight on the boosters.
  std::ofstream(dir / "keys.txt") << "# main menu to the first story fight\n"
                                     "200 Return\n400 Return\n600 Return\n800 Return\n1000 Return\n";
  const KeysProgramRun r = run(
      "velkan", game({"--keys", (dir / "keys.txt").string(), "--frames", "1700", "--log", (dir / "log.txt").string()}),
      dir / "err.txt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "log.txt");
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("Key script: frame 200 presses Return"), std::string::npos);
  // The battle scene started a story fight of the first level: its attempt row.
  SQLite::Database db((dir / "data" / "velkan").string(), SQLite::OPEN_READONLY);
  SQLite::Statement attempts(db, "SELECT level FROM t_level_try");
  ASSERT_TRUE(attempts.executeStep()) << log.str().substr(log.str().size() > 6000 ? log.str().size() - 6000 : 0);
  EXPECT_EQ(attempts.getColumn(0).getInt(), 101);
}

TEST_F(ProgramsTest, AStoryFightLeavesAReplayThatVelkanSimPlaysBackAndDamageIsRefused) {
  const KeysProgramRun played = run("velkan", game({"--autoplay", "story", "--fights", "1"}), dir / "err.txt");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  std::vector<std::filesystem::path> replays;
  for (const auto& e : std::filesystem::directory_iterator(dir / "data" / "replays")) replays.push_back(e.path());
  ASSERT_EQ(replays.size(), 1u);

  const KeysProgramRun checked =
      run("velkan-sim", {"--replay", replays[0].string(), "--assets", VELKAN_SOURCE_ASSETS}, dir / "err.txt");
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  const auto report = nlohmann::json::parse(checked.out);
  EXPECT_EQ(report["replay"], "ok");
  EXPECT_EQ(report["stored_hash"], report["replayed_hash"]);
  const auto fightEnd = nlohmann::json::parse(played.out.substr(0, played.out.find('\n')));
  EXPECT_EQ(report["steps"].get<long>(), fightEnd["steps"].get<long>()) << "the whole fight is in the replay";

  std::ifstream in(replays[0]);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(text.str());
  struct Case {
    std::string name;
    std::string content;
    int exitCode;
    std::string error;
  };
  nlohmann::json changed = doc;
  changed["steps"][500] = changed["steps"][500].get<int>() ^ 0x10;  // player 1 presses light punch
  nlohmann::json newer = doc;
  newer["version"] = 9;
  const Case cases[] = {
      {"changed", changed.dump(), 1, "velkan-sim: replay desync: the checksums first differ after step "},
      {"newer", newer.dump(), 2, "velkan-sim: replay: format version 9 is newer than this game reads"},
      {"cut", text.str().substr(0, text.str().size() / 3), 2, "velkan-sim: replay: not a JSON object"},
      {"empty", "", 2, "velkan-sim: replay: not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir / (c.name + ".json");
    std::ofstream(file, std::ios::trunc) << c.content;
    const KeysProgramRun r =
        run("velkan-sim", {"--replay", file.string(), "--assets", VELKAN_SOURCE_ASSETS}, dir / "err.txt");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
    // The game refuses the same files before it opens a window.
    if (c.exitCode == 2) {
      const KeysProgramRun g = run("velkan", game({"--replay", file.string(), "--frames", "5"}), dir / "err.txt");
      EXPECT_EQ(g.exitCode, 2);
      EXPECT_EQ(g.err.rfind("velkan: replay: ", 0), 0u) << g.err;
    }
  }
}

}  // namespace
