/*
 * Keeps replay files in one folder, with the file name as the sole record of their age. save()
 * picks a free name, writes the file and then trims; files() supplies the sorted names that both
 * list() and trim() rely on.
 */
#include "game/battle/replay_archive.h"

#include <algorithm>
#include <system_error>

#include "engine/log.h"

namespace velkan {
namespace {

constexpr const char* kPrefix = "replay-";
constexpr const char* kExtension = ".json";

bool isReplayFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  // rfind with position 0 tests for the prefix at the start of the name. Files that fail this test
  // are neither listed nor trimmed.
  return name.rfind(kPrefix, 0) == 0 && file.extension() == kExtension;
}

// "2026-12-25 19:40:00" -> "20261225-194000".
std::string stamp(const std::string& date) {
  std::string out;
  for (char c : date) {
    if (c >= '0' && c <= '9') out += c;
    // Eight digits are collected when the space after the date is reached, which puts the dash
    // between day and time.
    if (c == ' ' && out.size() == 8) out += '-';
  }
  return out.empty() ? "00000000-000000" : out;
}

}  // namespace

std::optional<std::filesystem::path> ReplayArchive::save(const fight::Replay& replay, const std::string& date,
                                                         std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    error = "replay: cannot create " + folder_.string() + ": " + ec.message();
    return std::nullopt;
  }
  // Two fights saved in one second get the next number.
  std::filesystem::path file;
  for (int n = 1; n < 1000; ++n) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "-%03d", n);
    file = folder_ / (kPrefix + stamp(date) + suffix + kExtension);
    if (!std::filesystem::exists(file, ec)) break;
  }
  if (!replay.save(file, error)) return std::nullopt;
  // Runs after a successful write, so a failed save costs no older replay.
  trim();
  return file;
}

std::vector<std::filesystem::path> ReplayArchive::files() const {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // With the error code, a folder that does not exist yet gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (entry.is_regular_file(ec) && isReplayFile(entry.path())) out.push_back(entry.path());
  }
  // Stamp and number are padded with zeros to a fixed width, so descending name order is newest
  // first.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.filename() > b.filename(); });
  return out;
}

std::vector<ReplayArchive::Entry> ReplayArchive::list() const {
  std::vector<Entry> out;
  for (const auto& file : files()) {
    Entry entry;
    entry.file = file;
    entry.replay = fight::Replay::load(file, entry.error);
    out.push_back(std::move(entry));
  }
  return out;
}

void ReplayArchive::trim() const {
  const std::vector<std::filesystem::path> all = files();
  // The list is newest first: of 52 files, indexes 50 and 51 are removed.
  for (std::size_t i = kKept; i < all.size(); ++i) {
    std::error_code ec;
    std::filesystem::remove(all[i], ec);
    if (ec) engine::Log::warning("replay: cannot remove " + all[i].string() + ": " + ec.message());
  }
}

}  // namespace velkan
