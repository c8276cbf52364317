/*
 * Sizes a tmpfs at construction, then steers its free space through one filler file; without the
 * mount, the same calls act on the file system around the scratch folder.
 */
#include "small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace velkan::proof {

SmallDisk::SmallDisk(std::uint64_t mebibytes) : path_(dir_ / "disk") {
  std::filesystem::create_directories(path_);
  const std::string options = "size=" + std::to_string(mebibytes) + "m";
  mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // Runs before dir_ is destroyed, and detaches even while files are open.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::freeKib() const {
  std::error_code ec;
  return std::filesystem::space(path_, ec).available / 1024;
}

void SmallDisk::leaveFree(std::uint64_t kib) {
  const std::uint64_t now = freeKib();
  if (now <= kib) return;
  // With 4096 KiB free and 64 asked for, the filler reserves 4032 KiB of real blocks.
  const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  ::posix_fallocate(fd, 0, static_cast<off_t>((now - kib) * 1024));
  ::close(fd);
}

void SmallDisk::giveSpaceBack() {
  std::error_code ec;
  std::filesystem::remove(filler(), ec);
}

}  // namespace velkan::proof
