// The rotating log file (through spdlog) and the console's level: which lines
// reach the file, its line format, rotation at the size with a fixed number
// of older files, a folder that cannot be made, and a console that shows only
// warnings and errors while every sink still sees every line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

// A file that cannot be opened gives an empty list, so callers assert the size before they index
// into it.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rotating file and the console level belong to the whole process, so they are put back after
// every test, even one that an ASSERT ended early. TearDown() runs before the dir member is
// destroyed, which closes the file while its folder still exists.
class LogFile : public ::testing::Test {
 protected:
  void TearDown() override {
    // Tests that closed the file themselves reach this with nothing open, so a repeated close has
    // to be harmless.
    Log::closeRotatingFile();
    Log::setConsoleLevel(LogLevel::Info);
  }
  test_support::TempDir dir;
};

TEST_F(LogFile, KeepsTheLinesFromItsLevelUpWithDateAndTimeFirst) {
  const auto file = dir / "state" / "velkan" / "velkan.log";  // folders made
  ASSERT_TRUE(Log::setRotatingFile(file, LogLevel::Warning));
  Log::info("Random seed: 7");
  Log::warning("getTime Web Error: refused");
  Log::error("DBController: cannot open");
  // Closing comes before reading, so that the lines are written out; it also keeps the next
  // warning out of the file.
  Log::closeRotatingFile();
  Log::warning("after closing");
  const std::vector<std::string> lines = linesOf(file);
  ASSERT_EQ(lines.size(), 2u);
  const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
  EXPECT_TRUE(std::regex_search(lines[0], stamp)) << lines[0];
  // The stamp takes 24 characters: 10 for the date, a space, 12 for the time with milliseconds,
  // and a space.
  EXPECT_EQ(lines[0].substr(24), "[warning] getTime Web Error: refused");
  EXPECT_EQ(lines[1].substr(24), "[error] DBController: cannot open");
}

TEST_F(LogFile, AppendsToAnEarlierRunsFile) {
  const auto file = dir / "velkan.log";
  ASSERT_TRUE(Log::setRotatingFile(file, LogLevel::Info));
  Log::info("first run");
  Log::closeRotatingFile();
  ASSERT_TRUE(Log::setRotatingFile(file, LogLevel::Info));
  Log::info("second run");
  Log::closeRotatingFile();
  const std::vector<std::string> lines = linesOf(file);
  // If reopening emptied the file, only "second run" would be left.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(24), "[info] first run");
  EXPECT_EQ(lines[1].substr(24), "[info] second run");
}

TEST_F(LogFile, RotatesAtItsSizeKeepingOnlyTheOlderFilesAsked) {
  const auto file = dir / "velkan.log";
  // A line takes about 60 bytes with its stamp and newline, so six fit into 400 bytes. Sixty lines
  // need around ten files, far more than the current one and two older ones, so the oldest have to
  // be deleted.
  ASSERT_TRUE(Log::setRotatingFile(file, LogLevel::Info, 400, 2));
  for (int i = 0; i < 60; ++i) Log::info("line " + std::to_string(i) + " of a long enough run");
  Log::closeRotatingFile();
  EXPECT_TRUE(std::filesystem::exists(dir / "velkan.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "velkan.1.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "velkan.2.log"));
  EXPECT_FALSE(std::filesystem::exists(dir / "velkan.3.log"));
  for (const char* name : {"velkan.log", "velkan.1.log", "velkan.2.log"}) {
    // The size is a ceiling: rotation has to happen before the line that would pass it, not after.
    EXPECT_LE(std::filesystem::file_size(dir / name), 400u) << name;
  }
  // The newest line is in the current file.
  EXPECT_EQ(linesOf(file).back().substr(24), "[info] line 59 of a long enough run");
}

TEST_F(LogFile, AFolderThatCannotBeMadeIsNamedWithTheSystemsReason) {
  std::ofstream(dir / "plain-file") << "x";
  LogCapture capture;
  // The folder would have to be made beneath a plain file, which the system refuses.
  const auto file = dir / "plain-file" / "velkan" / "velkan.log";
  EXPECT_FALSE(Log::setRotatingFile(file, LogLevel::Info));
  // The prefix ends at the opening bracket, since the text after it comes from the system; that
  // part is only searched for its reason.
  const auto lines = capture.startingWith(LogLevel::Warning, "Log: cannot open the log file " + file.string() + " (");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Not a directory"), std::string::npos) << lines[0];
}

TEST_F(LogFile, TheConsoleShowsFromItsLevelWhileSinksSeeEveryLine) {
  LogCapture capture;
  Log::setConsoleLevel(LogLevel::Warning);
  ::testing::internal::CaptureStderr();
  Log::info("quiet line");
  Log::warning("loud line");
  Log::error("louder line");
  const std::string console = ::testing::internal::GetCapturedStderr();
  // The level filters the console alone: two lines here, while the capture holds all three.
  EXPECT_EQ(console, "[warning] loud line\n[error] louder line\n");
  EXPECT_TRUE(capture.contains(LogLevel::Info, "quiet line"));
  EXPECT_EQ(capture.lines().size(), 3u);
}

TEST(LogLevelNames, ParseTheThreeNamesOnly) {
  EXPECT_EQ(engine::parseLogLevel("info"), LogLevel::Info);
  EXPECT_EQ(engine::parseLogLevel("warning"), LogLevel::Warning);
  EXPECT_EQ(engine::parseLogLevel("error"), LogLevel::Error);
  // The match is exact: a capital letter, a shortened name or a trailing space each give nullopt.
  for (const char* other : {"", "Info", "warn", "debug", "error "}) {
    EXPECT_EQ(engine::parseLogLevel(other), std::nullopt) << other;
  }
}

}  // namespace
