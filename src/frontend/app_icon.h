#pragma once
// AppIcon: the game's icon, painted from shapes at any size, so the window's
// icon and the installed icons (made at build time by tools/velkan_icon.cpp)
// are one picture: a crimson tile with a rising golden sun behind a bold
// white V, edges smoothed by sampling each pixel 4x4 times.

#include <cstdint>
#include <vector>

namespace frontend {

class AppIcon {
 public:
  // The sizes installed under icons/hicolor.
  static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
  // The size given to the window.
  static constexpr int kWindowSize = 64;

  // size x size pixels, row by row from the top left, each 0xAARRGGBB with
  // straight (not premultiplied) alpha; empty for a size below 1.
  static std::vector<std::uint32_t> paint(int size);
};

}  // namespace frontend
