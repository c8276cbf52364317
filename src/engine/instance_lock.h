#pragma once
// InstanceLock: one running game per data directory, so two copies never
// write the same balances. While alive it holds an exclusive lock on
// <dir>/velkan.lock (flock), with the holder's process id written in the
// file; the system drops the lock when the process ends however it ends, so
// a crash leaves no stale lock behind.

#include <filesystem>
#include <string>

namespace engine {

class InstanceLock {
 public:
  static constexpr const char* kFileName = "velkan.lock";

  // Tries to take the lock; held() tells whether it did.
  explicit InstanceLock(const std::filesystem::path& dataDir);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why the lock is not held: another copy of the game (with its process id
  // when it wrote one) or the system's reason; empty when held.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
};

}  // namespace engine
