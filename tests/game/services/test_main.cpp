// Entry point of this suite (GoogleTest's own main, kept here so the suite links on its own).
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
