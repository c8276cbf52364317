/*
 * Builds shell command lines, runs them through popen and collects output and exit status.
 * runProgram quotes each word and hands the line to runCommand, which adds the environment prefix
 * and the redirections.
 */
#include "tests/support/program_run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace test_support {

std::filesystem::path programFolder() { return std::filesystem::path(VELKAN_BINARY_DIR) / "bin"; }

bool programBuilt(const std::string& program) { return std::filesystem::exists(programFolder() / program); }

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProgramRun runCommand(const std::string& command, const ProgramStart& how) {
  std::string line = how.env + (how.env.empty() ? "" : " ") + command;
  // The pipe carries standard output only, so 2>&1 is what brings standard error into run.out.
  line += how.errFile.empty() ? " 2>&1" : " 2>" + shellQuoted(how.errFile.string());
  line += " </dev/null";
  ProgramRun run;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  // Reads to end of file before pclose, so the command can't block on a full pipe.
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (status == -1) return run;
  // A command ended by signal 11, for example, gives 128 + 11 = 139.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  if (!how.errFile.empty()) run.err = readFile(how.errFile);
  return run;
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const ProgramStart& how) {
  std::string command = shellQuoted((programFolder() / program).string());
  for (const std::string& arg : args) command += " " + shellQuoted(arg);
  return runCommand(command, how);
}

}  // namespace test_support
