/*
 * Checks command-line values and folders before a program uses them, and turns each refusal into
 * one message. The number validators share a digit parser that cannot overflow, and return an
 * empty string for a good value, which CLI11 takes as accepted. The folder checks return no value
 * when nothing is wrong. A program calls setUp() before it adds its options, then parse(), and
 * then checks the folders it was given.
 */
#include "apps/common/cli_checks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace velkan_cli {
namespace {

bool allDigits(const std::string& text) {
  // The loop finds nothing to refuse in an empty text, so it needs its own check; a lone "-"
  // arrives here as an empty text from wholeNumberFrom().
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Decimal digits as a number; none beyond `limit`.
std::optional<unsigned long long> decimal(const std::string& text, unsigned long long limit) {
  if (!allDigits(text)) return std::nullopt;
  unsigned long long value = 0;
  for (char c : text) {
    const unsigned long long digit = static_cast<unsigned long long>(c - '0');
    // Tested before multiplying, so value never wraps. With limit 18446744073709551615 and value
    // 1844674407370955161, a digit 5 still fits and a digit 6 is refused.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

CLI::Validator nonNegative64() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (decimal(text, std::numeric_limits<std::uint64_t>::max())) return {};
        return "expects a non-negative 64-bit number (0 to 18446744073709551615), got \"" + text + "\"";
      },
      "0..2^64-1");
}

CLI::Validator wholeNumberFrom(long long min, long long max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        const std::string range = max == 2147483647 ? "at least " + std::to_string(min)
                                                    : "from " + std::to_string(min) + " to " + std::to_string(max);
        const bool negative = !text.empty() && text.front() == '-';
        // The sign is cut off first, since decimal() takes digits only. The limit of 2^62 keeps
        // the cast to long long and the negation in range: "-5" gives 5 and then -5, while "+5" is
        // refused.
        const auto magnitude = decimal(negative ? text.substr(1) : text, 1ULL << 62);
        if (magnitude) {
          const long long value = negative ? -static_cast<long long>(*magnitude) : static_cast<long long>(*magnitude);
          if (value >= min && value <= max) return {};
        }
        return "expects a whole number " + range + ", got \"" + text + "\"";
      },
      std::to_string(min) + (max == 2147483647 ? "+" : ".." + std::to_string(max)));
}

std::optional<std::string> existingFolderProblem(const std::string& option, const std::filesystem::path& folder,
                                                 const std::string& marker, const std::string& expected) {
  const std::string where = option + ": " + folder.string();
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(folder, ec);
  if (ec) return where + ": " + ec.message() + " (expected " + expected + ")";
  if (!std::filesystem::is_directory(status)) return where + " is not a folder (expected " + expected + ")";
  if (!std::filesystem::exists(folder / marker, ec)) {
    return where + " has no \"" + marker + "\" in it (expected " + expected + ")";
  }
  return std::nullopt;
}

std::optional<std::string> writableFolderProblem(const std::string& option, const std::filesystem::path& folder,
                                                 const std::string& expected) {
  const std::string where = option + ": " + folder.string();
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return where + ": cannot make the folder: " + ec.message() + " (expected " + expected + ")";
  }
  // Also catches a plain file of this name, which the exists() above lets through.
  if (!std::filesystem::is_directory(folder, ec)) return where + " is not a folder (expected " + expected + ")";
  // Making an entry in a folder needs both the write and the search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return where + ": cannot write in it: " + std::strerror(errno) + " (expected " + expected + ")";
  }
  return std::nullopt;
}

std::optional<int> parse(CLI::App& cli, int argc, char** argv) {
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end with 0; a refused command line with 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }
  return std::nullopt;
}

// Call this before adding options: CLI11 copies these defaults into an option when it is added, so
// earlier ones would miss them.
void setUp(CLI::App& cli, const std::string& name) {
  // A later value of an option replaces an earlier one (scripts add their
  // defaults in front of the player's own); repeatable options say so.
  cli.option_defaults()->always_capture_default()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  cli.set_version_flag("--version", name + " " + VELKAN_VERSION, "Print the version and exit");
  cli.get_formatter()->column_width(34);
}

}  // namespace velkan_cli
