/*
 * Tells from a small record beside the database whether the file is still as its last close left
 * it. recordCleanClose stores a heading and the file's identity line; closedCleanly builds that
 * line afresh and compares the two as text. A file that cannot be read, or one with a filled
 * write-ahead log, is neither recorded nor accepted.
 */
#include "game/data/clean_close.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace velkan {

namespace {

// First line of the record. Changing this text makes every record written with the old one count
// as no clean close.
constexpr const char* kHeading = "velkan-closed 1";

// The file's identity and its last write as one line, or nothing when it cannot be read.
std::optional<std::string> identity(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ostringstream line;
  line << st.st_dev << ' ' << st.st_ino << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec
       << ' ' << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
  return line.str();
}

std::filesystem::path sibling(const std::filesystem::path& database, const char* suffix) {
  return database.string() + suffix;
}

// A write-ahead log with frames in it holds writes the file does not show yet.
bool hasLog(const std::filesystem::path& database) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(sibling(database, "-wal"), ec);
  // A missing log makes file_size set ec, which counts as no log, just like an empty one.
  return !ec && size > 0;
}

}  // namespace

std::filesystem::path cleanCloseRecord(const std::filesystem::path& database) { return sibling(database, "-closed"); }

bool closedCleanly(const std::filesystem::path& database) {
  const std::optional<std::string> now = identity(database);
  if (!now || hasLog(database)) return false;
  std::ifstream in(cleanCloseRecord(database));
  std::string heading;
  std::string recorded;
  if (!std::getline(in, heading) || heading != kHeading || !std::getline(in, recorded)) return false;
  return recorded == *now;
}

void forgetCleanClose(const std::filesystem::path& database) {
  std::error_code ec;
  // Removing a record that is not there is no error, and this overload reports failures in ec
  // instead of throwing.
  std::filesystem::remove(cleanCloseRecord(database), ec);
}

void recordCleanClose(const std::filesystem::path& database) {
  const std::optional<std::string> now = identity(database);
  if (!now || hasLog(database)) return;
  std::ofstream out(cleanCloseRecord(database), std::ios::trunc);
  out << kHeading << '\n' << *now << '\n';
}

}  // namespace velkan
