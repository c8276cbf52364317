#pragma once
// Command-line checks shared by velkan, velkan-sim and velkan-server. The
// validators are CLI11's kind, so a refused value is reported as
// "--option: what was expected, got "value"", and the path checks name the
// path, what was expected there and, for a failure of the system, its reason.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace velkan_cli {

// A whole number from 0 to 2^64 - 1, written in decimal digits.
CLI::Validator nonNegative64();
// A whole number of at least `min` (and at most `max`), written in decimal.
CLI::Validator wholeNumberFrom(long long min, long long max = 2147483647);

// What an --assets folder must be, for its problem messages.
inline constexpr const char* kAssetsFolderExpected =
    "the game's assets folder, with config/, fighters/, stages/ and lang/ in it";

// The problem with a folder given as `option`, or none: it must be a folder
// with `marker` (a subfolder or file) in it. `expected` says what belongs
// there, e.g. "the game's assets folder".
std::optional<std::string> existingFolderProblem(const std::string& option, const std::filesystem::path& folder,
                                                 const std::string& marker, const std::string& expected);
// The problem with a folder the program writes into, or none: made (with its
// parents) when missing, and it must then be a folder this user can write in.
std::optional<std::string> writableFolderProblem(const std::string& option, const std::filesystem::path& folder,
                                                 const std::string& expected);

// Every option's default shown in --help, a later value of an option
// replacing an earlier one (a repeatable option must ask for
// CLI::MultiOptionPolicy::TakeAll), and --version printing `name version`.
void setUp(CLI::App& cli, const std::string& name);
// Parses the command line; the exit code when the program ends here: 0
// after --help or --version, 2 (after the message) for a refused one.
std::optional<int> parse(CLI::App& cli, int argc, char** argv);

}  // namespace velkan_cli
