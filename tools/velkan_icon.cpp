// velkan-icon: writes the game's icon (frontend::AppIcon) as PNG files in
// the freedesktop layout, OUTDIR/<N>x<N>/apps/velkan.png for every installed
// size. Run by the build; the installed icons are its output.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "frontend/app_icon.h"

// Paints the icon at each size in turn, wraps the pixels in an SDL surface and saves that as a
// PNG. The first failure ends the run with 1, leaving sizes already written on disk; a wrong
// argument count gives 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: velkan-icon OUTDIR\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int size : frontend::AppIcon::kSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / name / "apps";
    std::error_code ec;
    // An existing folder leaves ec clear, so a rerun into the same OUTDIR goes on.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::cerr << "velkan-icon: cannot create the folder " << dir.string() << ": " << ec.message() << "\n";
      return 1;
    }
    std::vector<std::uint32_t> pixels = frontend::AppIcon::paint(size);
    // The surface borrows the vector's memory, so pixels must outlive it unresized. The pitch is
    // in bytes: 48 pixels give 192 per row.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
      std::cerr << "velkan-icon: " << SDL_GetError() << "\n";
      return 1;
    }
    const std::filesystem::path file = dir / "velkan.png";
    const int saved = IMG_SavePNG(surface, file.c_str());
    // Freed before the check so the failure return doesn't leak it.
    SDL_FreeSurface(surface);
    if (saved != 0) {
      std::cerr << "velkan-icon: cannot write " << file.string() << ": " << IMG_GetError() << "\n";
      return 1;
    }
  }
  return 0;
}
