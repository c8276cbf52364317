/*
 * Picks a base folder, has mkdtemp create a uniquely named directory inside it, and deletes that
 * tree again in the destructor.
 */
#include "engine/scratch_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

std::filesystem::path baseFolder(ScratchDir::Where where) {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  if (where == ScratchDir::Where::InMemory && std::filesystem::is_directory(shm, ec) &&
      ::access(shm.c_str(), W_OK) == 0) {
    return shm;
  }
  return std::filesystem::temp_directory_path();
}

}  // namespace

ScratchDir::ScratchDir(const std::string& prefix, Where where) {
  std::string pattern = (baseFolder(where) / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so pattern must be a writable buffer and holds the real
  // name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // A test may have taken the owner's rights away to provoke a write error.
  std::error_code ec;
  // File system errors go into ec rather than being thrown, because this runs in a destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

}  // namespace engine
