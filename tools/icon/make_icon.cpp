// Writes the program's icon: a 32x32 blue floppy disk with a metal shutter and a
// white label, as a 32-bit .ico. Usage: make-icon OUT
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"

namespace {
void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

// BGRA of the disk at (x, y), y from the top.
std::uint32_t DiskPixel(int x, int y) {
  const bool inDisk =
      x >= 2 && x <= 29 && y >= 2 && y <= 29 && !(x >= 26 && y <= 5 && x - 26 > y - 2);
  if (!inDisk) return 0x00000000;
  if (x == 2 || y == 29) return 0xFF102060;       // shadow edge
  if (x >= 9 && x <= 22 && y >= 20 && y <= 29) {  // metal shutter
    if (x >= 17 && x <= 19 && y >= 22 && y <= 27) return 0xFF303030;
    return 0xFFC0C4C8 - static_cast<std::uint32_t>((y - 20) * 0x040404);
  }
  if (x >= 6 && x <= 25 && y >= 4 && y <= 16) {  // label with ruled lines
    if (y == 8 || y == 11 || y == 14) return 0xFF2020D0;
    return 0xFFE0E0E0;
  }
  if (x == 3 || y == 3) return 0xFFE08040;  // highlight
  return 0xFFB05020;                        // blue plastic
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the program's icon, a 32x32 floppy disk, as a 32-bit .ico file.",
               "make-icon"};
  SetUpToolCli(app);
  std::string outPath;
  app.add_option("OUT", outPath, "the .ico file to write")->required()->type_name("FILE");
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  const int size = 32;
  std::vector<std::uint8_t> image;
  Put32(image, 40);
  Put32(image, size);
  Put32(image, size * 2);  // colour rows plus mask rows
  Put16(image, 1);
  Put16(image, 32);
  for (int i = 0; i < 6; ++i) Put32(image, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) Put32(image, DiskPixel(x, y));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size / 8; ++x) image.push_back(0);  // AND mask: alpha decides

  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, 1);
  file.push_back(size);
  file.push_back(size);
  file.push_back(0);
  file.push_back(0);
  Put16(file, 1);
  Put16(file, 32);
  Put32(file, static_cast<std::uint32_t>(image.size()));
  Put32(file, 6 + 16);
  file.insert(file.end(), image.begin(), image.end());

  std::FILE* f = std::fopen(outPath.c_str(), "wb");
  bool written = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (f && std::fclose(f) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "make-icon: cannot write %s\n", outPath.c_str());
    return 1;
  }
  std::printf("make-icon: wrote %s (%dx%d, 32-bit)\n", outPath.c_str(), size, size);
  return 0;
}
