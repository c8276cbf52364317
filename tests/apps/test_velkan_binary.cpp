// The built `velkan` program run as a player or a designer runs it: `--check-data` over the
// shipped assets and over copies with one broken file or an empty folder, a headless start on
// a fresh data directory (the database with its tables and the player record) and again on
// the same directory, and a start on a damaged database, which must fail and leave it alone.
// Skipped when the program is not built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace velkan {
namespace {

using test_support::ProgramRun;

// No `errFile` is passed here, unlike in the other program tests, and the tests below look for
// reports and failure messages alike in `out`.
ProgramRun runVelkan(const std::vector<std::string>& args) { return test_support::runProgram("velkan", args); }

using test_support::readFile;
using test_support::writeFile;

class VelkanBinary : public ::testing::Test {
 protected:
  // GTEST_SKIP in SetUp ends the test before its body runs, so a missing program shows as skipped
  // and not as failed.
  void SetUp() override {
    if (!test_support::programBuilt("velkan")) GTEST_SKIP() << "velkan is not built";
  }
  // A headless start of a few frames on `dataDir`; the server address is a closed port, so
  // the login fails at once and stores nothing.
  ProgramRun startHeadless(const std::filesystem::path& dataDir) {
    return runVelkan({"--headless", "--frames", "5", "--data-dir", dataDir.string(), "--assets", VELKAN_SOURCE_ASSETS,
                      "--server", "http://127.0.0.1:9", "--seed", "1"});
  }
  // gtest builds a new fixture for each test, so folders are shared only between runs inside one
  // test. The second-start test depends on that.
  test_support::TempDir dir_;
};

TEST_F(VelkanBinary, CheckDataPassesOnTheShippedAssets) {
  const ProgramRun run = runVelkan({"--check-data", "--assets", VELKAN_SOURCE_ASSETS});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Game data OK"), std::string::npos) << run.out;
}

struct BrokenAssets {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as gtest demands.
  const char* name;
  // Breaks the copy of the assets at `assets`; returns the file or folder the report must name.
  std::filesystem::path (*spoil)(const std::filesystem::path& assets);
};

// Removes only the files directly inside: the folder itself and its subfolders, such as
// `fighters/ai`, stay.
void emptyFolder(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) std::filesystem::remove(entry.path());
  }
}

// The lambdas capture nothing, which lets them convert to the plain function pointer `spoil`. Each
// one builds its result from `assets`, so the path can be compared as text with the one in the
// report.
const BrokenAssets kBroken[] = {
    {"CutGameDataDocument",
     [](const std::filesystem::path& assets) {
       const auto file = assets / "config" / "LevelsData.json";
       // The cut breaks the document only while the file is longer than 200 bytes; substr returns
       // a shorter one whole.
       writeFile(file, readFile(file).substr(0, 200));
       return file;
     }},
    {"FighterThatIsNotJson",
     [](const std::filesystem::path& assets) {
       const auto file = assets / "fighters" / "kaito.json";
       writeFile(file, "kaito: fast, light, fragile\n");
       return file;
     }},
    {"StageThatIsNotJson",
     [](const std::filesystem::path& assets) {
       const auto file = assets / "stages" / "harbour_dusk.json";
       // The text ends right after a colon, where a parser still expects a value.
       writeFile(file, "{\"id\": 2, \"name\": ");
       return file;
     }},
    {"CutLanguageFile",
     [](const std::filesystem::path& assets) {
       const auto file = assets / "lang" / "spanish.json";
       writeFile(file, readFile(file).substr(0, 300));
       return file;
     }},
    {"LanguageFileMissingAKey",
     [](const std::filesystem::path& assets) {
       const auto file = assets / "lang" / "spanish.json";
       std::string text = readFile(file);
       // Erases from the key through the end of its line: with the key at 10 and the newline at
       // 30, 21 characters go. The rest stays valid JSON because the entry's own comma goes too,
       // which needs one entry per line and a later entry after it. If the key is absent, erase
       // throws and the test fails.
       const auto at = text.find("\"fight\"");
       text.erase(at, text.find('\n', at) - at + 1);
       writeFile(file, text);
       return file;
     }},
    {"LanguageTextLosingAPlaceholder",
     [](const std::filesystem::path& assets) {
       const auto file = assets / "lang" / "spanish.json";
       std::string text = readFile(file);
       const auto at = text.find("%price%");
       // 7 is the length of `%price%`. The file is still valid JSON with all its keys, so only a
       // comparison of placeholders can find this fault.
       text.replace(at, 7, "20");
       writeFile(file, text);
       return file;
     }},
    {"HeroWithoutARuleSetForABehaviour",
     [](const std::filesystem::path& assets) {
       const auto file = assets / "fighters" / "kaito.json";
       std::string text = readFile(file);
       // Kaito's instruction set for behaviour 4 goes.
       const std::size_t at = text.find("\"behaviour\": 4");
       // Takes the nearest brace before the key and the first closing one after it, so the set
       // must hold no nested object. The comma after it goes as well, to keep the list valid: with
       // `open` at 100 and `comma` at 180, 81 characters are erased. The set must not be the last
       // in its list, or the text up to some later comma would go with it.
       const std::size_t open = text.rfind('{', at);
       const std::size_t close = text.find('}', at);
       const std::size_t comma = text.find(',', close);
       text.erase(open, comma - open + 1);
       writeFile(file, text);
       return file;
     }},
    {"HeroWhoseRuleSetsAreGone",
     [](const std::filesystem::path& assets) {
       // The file removed is not the one returned: the report must name the fighter whose rule
       // sets are missing.
       std::filesystem::remove(assets / "fighters" / "ai" / "kaito.json");
       return assets / "fighters" / "kaito.json";
     }},
    {"NoFighters",
     [](const std::filesystem::path& assets) {
       emptyFolder(assets / "fighters");
       return assets / "fighters";
     }},
    {"NoStages",
     [](const std::filesystem::path& assets) {
       emptyFolder(assets / "stages");
       return assets / "stages";
     }},
};

// gtest finds this by argument lookup, so it must stay in the namespace of BrokenAssets. Without
// it a failure would print the struct's raw bytes.
void PrintTo(const BrokenAssets& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from VelkanBinary.
class VelkanCheckData : public VelkanBinary, public ::testing::WithParamInterface<BrokenAssets> {};

TEST_P(VelkanCheckData, FailsNamingTheBrokenFile) {
  const std::filesystem::path assets = dir_ / "assets";
  // The spoiling is done on a copy in the test's own folder, because the shipped assets are read
  // by the other tests too.
  std::filesystem::copy(VELKAN_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
  const std::filesystem::path named = GetParam().spoil(assets);
  const ProgramRun run = runVelkan({"--check-data", "--assets", assets.string()});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  // The colon pins the whole path: a message about `fighters/kaito.json` does not satisfy the
  // NoFighters case, which needs `fighters: `.
  EXPECT_NE(run.out.find(named.string() + ": "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Game data OK"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Table, VelkanCheckData, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenAssets>& info) { return info.param.name; });

struct DatabaseContents {
  std::vector<std::string> tables;
  // -1 can never be a row count, so an unfilled value stands out.
  int64_t playerRows = -1;
  int64_t coins = -1;
};

DatabaseContents contentsOf(const std::filesystem::path& file) {
  DatabaseContents contents;
  // Read-only, so a missing database throws here and is not created by the check itself.
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  // A bare `_` in LIKE matches any single character, so it is escaped to keep to names that really
  // start with `t_`. The order by name lets the result be compared directly with a sorted list.
  SQLite::Statement tables(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 't\\_%' ESCAPE '\\' "
                           "ORDER BY name");
  while (tables.executeStep()) contents.tables.push_back(tables.getColumn(0).getString());
  contents.playerRows = db.execAndGet("SELECT COUNT(*) FROM t_player").getInt64();
  // t_player holds one named value per row, so `playerRows` counts values and not players.
  contents.coins = db.execAndGet("SELECT val FROM t_player WHERE name = 'coin'").getInt64();
  return contents;
}

TEST_F(VelkanBinary, AHeadlessStartMakesThePlayerDatabaseAndASecondStartKeepsIt) {
  const std::filesystem::path data = dir_ / "data";
  const ProgramRun first = startHeadless(data);
  ASSERT_EQ(first.exitCode, 0) << first.out;
  const std::vector<std::string> eight = {"t_achieve", "t_booking", "t_hero",      "t_hero_upgrade",
                                          "t_item",    "t_level",   "t_level_try", "t_player"};
  // contentsOf closes its connection before it returns, so the second start does not meet a
  // database held open by the test.
  DatabaseContents made = contentsOf(data / "velkan");
  EXPECT_EQ(made.tables, eight);
  EXPECT_EQ(made.playerRows, 11);
  EXPECT_EQ(made.coins, 1000);

  // A start that inserted the first rows again would push the count above 11.
  const ProgramRun second = startHeadless(data);
  ASSERT_EQ(second.exitCode, 0) << second.out;
  DatabaseContents kept = contentsOf(data / "velkan");
  EXPECT_EQ(kept.tables, eight);
  EXPECT_EQ(kept.playerRows, 11);
  EXPECT_EQ(kept.coins, 1000);
}

TEST_F(VelkanBinary, AStartOnADamagedDatabaseFailsAndLeavesTheFileAlone) {
  const std::filesystem::path data = dir_ / "data";
  ASSERT_EQ(startHeadless(data).exitCode, 0);
  std::string bad = readFile(data / "velkan");
  ASSERT_GT(bad.size(), 4096u);
  // SQLite's file header is the first 100 bytes and begins with its format signature, so the file
  // is no longer recognised as a database while its length stays the same. The size check above
  // also keeps every index in range.
  for (std::size_t i = 0; i < 100; ++i) bad[i] = '#';
  writeFile(data / "velkan", bad);

  const ProgramRun run = startHeadless(data);
  EXPECT_NE(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find((data / "velkan").string()), std::string::npos) << run.out;
  // Compared with == inside EXPECT_TRUE so that a failure does not print two binary files.
  EXPECT_TRUE(readFile(data / "velkan") == bad) << "the damaged file was changed";
}

}  // namespace
}  // namespace velkan
