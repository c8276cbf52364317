/*
 * Reads and replaces whole files through POSIX descriptors, reporting failures as error codes
 * taken from errno. A write passes through writeSynced, a rename and syncDirectory in that order:
 * the bytes must be on disk before the new name points at them, and the directory is synced last
 * to keep the rename itself.
 */
#include "base/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace base {

namespace {

// Call it straight after the failing call, since any later system call may overwrite errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return lastError();
    }
    // write may take only part of the text; the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Writes and syncs `text` into a new file at `temp`.
std::error_code writeSynced(const std::filesystem::path& temp, std::string_view text) {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return lastError();
  std::error_code ec = writeAll(fd, text);
  if (!ec && ::fsync(fd) != 0) ec = lastError();
  // The descriptor is closed even after an error, and the first error is the one kept.
  if (::close(fd) != 0 && !ec) ec = lastError();
  return ec;
}

// Makes a rename in `dir` durable. A file system that cannot sync a
// directory (EINVAL) has nothing more to flush.
std::error_code syncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lastError();
  std::error_code ec;
  if (::fsync(fd) != 0 && errno != EINVAL) ec = lastError();
  ::close(fd);
  return ec;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  std::error_code ec;
  return readWholeFile(file, ec);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::error_code& ec) {
  ec.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ec = lastError();
    return std::nullopt;
  }
  // A folder opens, but its first read fails with EISDIR.
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ec = lastError();
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // A read error part way drops the bytes already gathered, so a caller never gets a truncated
  // file as if it were whole.
  if (ec) return std::nullopt;
  return text;
}

std::error_code writeFileAtomically(const std::filesystem::path& file, std::string_view text) {
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  const std::filesystem::path temp = file.string() + ".tmp";
  std::error_code ec = writeSynced(temp, text);
  if (!ec && std::rename(temp.c_str(), file.c_str()) != 0) ec = lastError();
  if (ec) {
    ::unlink(temp.c_str());
    return ec;
  }
  return syncDirectory(file.parent_path());
}

std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path aside = file.string() + ".corrupt";
  // Tries .corrupt, then .corrupt.1 and so on; the bound ends the search at .corrupt.999.
  for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n)
    aside = file.string() + ".corrupt." + std::to_string(n);
  std::filesystem::rename(file, aside, ec);
  if (ec) return std::nullopt;
  return aside;
}

}  // namespace base
