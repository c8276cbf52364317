// Scratch directories: fresh and distinct, gone afterwards with everything
// in them, and in memory when asked for where the system has /dev/shm.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ScratchDir, IsAFreshEmptyFolderOfItsOwnRemovedWithItsContent) {
  fs::path kept;
  {
    engine::ScratchDir a("velkan-scratch-test");
    engine::ScratchDir b("velkan-scratch-test");
    kept = a.path();
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(a.path()));
    EXPECT_TRUE(fs::is_empty(a.path()));
    EXPECT_EQ(a.path().filename().string().rfind("velkan-scratch-test-", 0), 0u);
    fs::create_directories(a / "sub" / "deeper");
    std::ofstream(a / "sub" / "deeper" / "file.txt") << "text";
    // A test that takes the owner's rights away still leaves nothing behind.
    ::chmod(a.path().c_str(), S_IRUSR | S_IXUSR);
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(ScratchDir, InMemoryLivesInDevShmWhereThereIsOne) {
  engine::ScratchDir dir("velkan-scratch-test", engine::ScratchDir::Where::InMemory);
  const bool shm = fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0;
  EXPECT_EQ(dir.path().parent_path() == fs::path("/dev/shm"), shm);
  EXPECT_TRUE(fs::is_directory(dir.path()));
}

TEST(ScratchDir, ThrowsWhenNoFolderCanBeMade) {
  engine::ScratchDir parent("velkan-scratch-test");
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  ::setenv("TMPDIR", (parent / "missing").c_str(), 1);
  EXPECT_THROW(engine::ScratchDir("velkan-scratch-test"), std::exception);
  if (before) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
