// ScratchDir: a fresh directory under the system's temporary folder for one
// benchmark, removed with its content when the ScratchDir goes away. In
// memory (/dev/shm, where there is one) a database benchmark measures
// SQLite's work rather than the disk's flush.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench_support {

class ScratchDir {
 public:
  enum class Where { TempFolder, InMemory };

  explicit ScratchDir(Where where = Where::TempFolder) {
    const bool shm = where == Where::InMemory && std::filesystem::is_directory("/dev/shm") &&
                     ::access("/dev/shm", W_OK) == 0;
    const std::filesystem::path base = shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "velkan-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

 private:
  std::filesystem::path path_;
};

}  // namespace bench_support
