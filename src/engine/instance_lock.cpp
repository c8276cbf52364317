/*
 * Takes an exclusive flock on a file in the data directory without waiting, and keeps the
 * descriptor open for the object's lifetime. Failure leaves fd_ at -1 and a reason in problem_.
 */
#include "engine/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// The process id the holder wrote, or empty.
std::string holderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid;
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / kFileName;
  // Opened without O_TRUNC, because the process id in the file may belong to a current holder.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem_ = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, since later calls may overwrite errno.
    const int error = errno;
    if (error == EWOULDBLOCK) {
      const std::string pid = holderOf(fd);
      problem_ = "another copy of the game is already running on the data directory " + dataDir.string() +
                 (pid.empty() ? std::string() : " (process " + pid + ")") + "; lock file " + file.string();
    } else {
      problem_ = "cannot lock " + file.string() + ": " + std::strerror(error);
    }
    ::close(fd);
    return;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Truncating first removes a longer old id: "99\n" written over "12345\n" would leave
  // "99\n45\n".
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock itself holds; only the note of who holds it is missing.
  }
  fd_ = fd;
}

InstanceLock::~InstanceLock() {
  // Closing drops the lock; the file itself stays.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
