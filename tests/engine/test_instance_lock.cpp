// One running game per data directory: the lock is refused while another
// holder has it (naming the directory, the holder's process and the lock
// file), is free again once the holder is gone, and a folder where the lock
// file cannot be made gives the system's reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/instance_lock.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::InstanceLock;

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstIsGone) {
  test_support::TempDir dir;
  auto first = std::make_unique<InstanceLock>(dir.path());
  ASSERT_TRUE(first->held()) << first->problem();
  EXPECT_TRUE(first->problem().empty());

  InstanceLock second(dir.path());
  EXPECT_FALSE(second.held());
  EXPECT_EQ(second.problem(), "another copy of the game is already running on the data directory " +
                                  dir.path().string() + " (process " + std::to_string(::getpid()) + "); lock file " +
                                  (dir / "velkan.lock").string());

  first.reset();
  InstanceLock third(dir.path());
  EXPECT_TRUE(third.held()) << third.problem();
}

TEST(InstanceLock, AFolderThatIsNotThereGivesTheSystemsReason) {
  test_support::TempDir dir;
  InstanceLock lock(dir / "missing");
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(lock.problem(),
            "cannot open the lock file " + (dir / "missing" / "velkan.lock").string() + ": No such file or directory");
}

}  // namespace
