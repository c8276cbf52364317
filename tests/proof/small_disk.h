// SmallDisk: a tmpfs of a few MiB mounted on a scratch folder, for runs that
// must meet a really full disk. Mounting needs root; mounted() says whether
// it worked (a test skips otherwise). leaveFree() takes all but the given
// space with a file of its own, giveSpaceBack() removes it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace velkan::proof {

class SmallDisk {
 public:
  explicit SmallDisk(std::uint64_t mebibytes = 4);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path filler() const { return path_ / "filler"; }
  // Fills the disk until `kib` KiB are left.
  void leaveFree(std::uint64_t kib);
  void giveSpaceBack();
  std::uint64_t freeKib() const;

 private:
  test_support::TempDir dir_;
  std::filesystem::path path_;
  bool mounted_ = false;
};

}  // namespace velkan::proof
