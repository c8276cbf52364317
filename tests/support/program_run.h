// The built programs (velkan, velkan-sim, velkan-server) run as a player or a
// designer types them in a shell, for the tests of whole programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Where the build puts the programs: <build>/bin.
std::filesystem::path programFolder();
// Whether `program` (a name in programFolder()) has been built.
bool programBuilt(const std::string& program);

// `text` as one shell word: in single quotes, each quote in it closed,
// escaped and reopened ("it's" -> 'it'\''s').
std::string shellQuoted(const std::string& text);

struct ProgramRun {
  // The exit status; 128 + N when signal N ended it; -1 when no shell started.
  int exitCode = -1;
  std::string out;  // standard output, with standard error unless it went to a file
  std::string err;  // standard error, when it went to a file
};

struct ProgramStart {
  // Put in front of the command as it is ("DISPLAY=:97 SDL_VIDEODRIVER=").
  std::string env = {};
  // Standard error goes to this file and into ProgramRun::err; when empty it
  // is mixed into ProgramRun::out in the order it was written.
  std::filesystem::path errFile = {};
};

// Runs `command`, a shell command line with its words quoted, with standard
// input from /dev/null.
ProgramRun runCommand(const std::string& command, const ProgramStart& how = {});

// Runs programFolder()/`program` with `args`, each passed as one word.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const ProgramStart& how = {});

}  // namespace test_support
