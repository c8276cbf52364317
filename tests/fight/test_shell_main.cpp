// Entry point of the framework's test executable. Weak, so a main defined
// by another test file of this folder takes its place without a clash.

#include <gtest/gtest.h>

__attribute__((weak)) int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
