#pragma once
// ScratchDir: a fresh, empty directory of its own under the system's
// temporary folder, removed with everything in it when the ScratchDir goes
// away. The one way tests, benchmarks and the simulation tool get a place to
// write: it throws when no directory can be made, so nothing ever falls back
// to the player's real data directory.

#include <filesystem>
#include <string>

namespace engine {

class ScratchDir {
 public:
  enum class Where {
    TempFolder,  // $TMPDIR, else /tmp
    InMemory,    // /dev/shm where it is writable (a database measures SQLite,
                 // not the disk's flush), else the temporary folder
  };

  // `prefix` starts the directory's name ("velkan-test" -> velkan-test-Ab12Cd).
  explicit ScratchDir(const std::string& prefix = "velkan", Where where = Where::TempFolder);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine
