/*
 * Reads and writes test files through two free functions, which the TempDir methods reuse once
 * they have resolved a name against the directory. An empty file and an unreadable one look the
 * same to readers.
 */
#include "tests/support/temp_dir.h"

#include <fstream>

#include "base/whole_file.h"

namespace test_support {

std::string readFile(const std::filesystem::path& file) { return base::readWholeFile(file).value_or(""); }

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  // Closed on return, which flushes the bytes.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::filesystem::path TempDir::write(const std::filesystem::path& relative, const std::string& text) const {
  const std::filesystem::path file = path() / relative;
  std::filesystem::create_directories(file.parent_path());
  writeFile(file, text);
  return file;
}

std::string TempDir::read(const std::filesystem::path& relative) const { return readFile(path() / relative); }

}  // namespace test_support
