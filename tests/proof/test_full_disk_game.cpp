// The game itself on a really full disk: `velkan --autoplay story` plays
// three story fights with 150 KiB left in its data directory (a tmpfs), so
// the fights' results cannot be stored. Either the space comes back while
// the game runs (the filler goes at the first "not saved yet" on standard
// error) and every fight's result is in the database when it exits with 0,
// or the disk stays full and the exit is not 0 and names what was lost.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "proof_fixture.h"
#include "small_disk.h"
#include "tests/support/program_run.h"

namespace velkan::proof {
namespace {

using test_support::programBuilt;
using test_support::ProgramRun;
using test_support::runCommand;
using test_support::runProgram;
using test_support::shellQuoted;

struct FullDiskCase {
  const char* name;
  bool spaceReturns;
  bool exitsCleanly;
};

const FullDiskCase kFullDiskCases[] = {
    {"SpaceReturnsWhileThePlayerPlays", true, true},
    {"DiskStaysFullUntilTheEnd", false, false},
};

class FullDiskGame : public ::testing::TestWithParam<FullDiskCase> {};

// Level -> best stars of the won fights on the autoplay's standard output.
std::map<int, int> wonLevels(const std::string& out, int& fights) {
  std::map<int, int> won;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const nlohmann::json doc = nlohmann::json::parse(line, nullptr, false);
    if (!doc.is_object() || doc.value("event", "") != "fight_end") continue;
    ++fights;
    if (doc.value("winner", 0) != 1) continue;
    int& best = won[doc.value("level", 0)];
    best = std::max(best, doc.value("stars", 0));
  }
  return won;
}

TEST_P(FullDiskGame, EveryResultIsStoredOnceSpaceReturnsOrTheExitNamesIt) {
  const FullDiskCase& c = GetParam();
  if (!programBuilt("velkan")) GTEST_SKIP() << "velkan is not built";
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  const std::filesystem::path data = disk.path() / "data";
  std::filesystem::create_directories(data);
  const std::vector<std::string> common{"--headless", "--autoplay", "story", "--data-dir", data.string(),
                                        "--seed",     "3",          "--server", "http://127.0.0.1:9"};
  std::vector<std::string> first = common;
  first.insert(first.end(), {"--fights", "1"});
  ASSERT_EQ(runProgram("velkan", first).exitCode, 0);
  disk.leaveFree(150);
  ASSERT_LE(disk.freeKib(), 150u);

  // Standard error passes a watcher that gives the space back at the first notice.
  std::string command;
  for (const std::string& word : common) command += " " + shellQuoted(word);
  const std::filesystem::path out = disk.path() / "out.txt";  // written before the disk fills
  test_support::writeFile(out, std::string(64 * 1024, ' '));
  const std::string script =
      shellQuoted((test_support::programFolder() / "velkan").string()) + command + " --fights 3 2>&1 >" +
      shellQuoted(out.string()) + " | while IFS= read -r line; do printf '%s\\n' \"$line\";" +
      (c.spaceReturns ? " case \"$line\" in *'not saved yet'*) rm -f " + shellQuoted(disk.filler().string()) +
                            ";; esac;"
                      : "") +
      " done; exit ${PIPESTATUS[0]}";
  const ProgramRun run = runCommand("bash -c " + shellQuoted(script));
  const std::string stdoutText = test_support::readFile(out);

  EXPECT_NE(run.out.find("is not saved yet: database or disk is full"), std::string::npos) << run.out;
  int fights = 0;
  const std::map<int, int> won = wonLevels(stdoutText, fights);
  EXPECT_EQ(fights, 3) << stdoutText;
  ASSERT_FALSE(won.empty()) << stdoutText;
  disk.giveSpaceBack();
  SQLite::Database db((data / "velkan").string(), SQLite::OPEN_READONLY);
  const auto storedStars = [&db](int level) {
    SQLite::Statement q(db, "SELECT star FROM t_level WHERE level = ?");
    q.bind(1, level);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
  };
  const std::int64_t attempts = db.execAndGet("SELECT COUNT(*) FROM t_level_try").getInt64();
  if (c.exitsCleanly) {
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string log = test_support::readFile(data / "velkan.log");
    EXPECT_NE(log.find("FightResultStore: every waiting fight result is stored"), std::string::npos);
    for (const auto& [level, stars] : won) EXPECT_GE(storedStars(level), stars) << "level " << level;
    EXPECT_EQ(attempts, 1 + fights) << "every attempt of both runs has its row";
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM t_level_try WHERE upload = 0").getInt64(), 0);
  } else {
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.out.find("fight result(s) were not stored (database or disk is full): level "), std::string::npos)
        << run.out;
    EXPECT_LT(attempts, 1 + fights);
  }
  const LedgerAudit audit = auditPlayerDatabase(data / "velkan");
  EXPECT_TRUE(audit.problems.empty()) << joined(audit.problems);
}

INSTANTIATE_TEST_SUITE_P(Table, FullDiskGame, ::testing::ValuesIn(kFullDiskCases),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velkan::proof
