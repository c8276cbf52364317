// TempDir: a fresh, empty temporary directory for one test (the engine's
// ScratchDir), removed with everything in it when the TempDir goes away, and
// two shortcuts to put a file in it and read one back.
#pragma once

#include <filesystem>
#include <string>

#include "engine/scratch_dir.h"

namespace test_support {

// The bytes of `file` (base::readWholeFile), empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// Writes `bytes` to `file` as they are, replacing it (no atomic write: tests
// also build broken and half-written files with it).
void writeFile(const std::filesystem::path& file, const std::string& bytes);

class TempDir : public engine::ScratchDir {
 public:
  // InMemory: in /dev/shm where there is one (for database-heavy tests).
  explicit TempDir(Where where = Where::TempFolder) : engine::ScratchDir("velkan-test", where) {}

  // Writes `text` to `relative` (parent folders created); returns its path.
  std::filesystem::path write(const std::filesystem::path& relative, const std::string& text) const;
  // The whole text of `relative`, empty when it cannot be read.
  std::string read(const std::filesystem::path& relative) const;
};

}  // namespace test_support
