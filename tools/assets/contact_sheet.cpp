// Writes one PNG that shows every picture of the program, small ones scaled
// up, each under its file name (lettered with the program's own 16x16 font).
// Usage: contact-sheet OUT [BUILT_DIR]   (BUILT_DIR: assets/built by default)
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/asset_list.h"
#include "cli.h"
#include "pixels/bmp.h"
#include "png_file.h"

namespace {

struct Sheet {
  int width, height;
  std::vector<Colour> pixels;
  Canvas View() { return Canvas{pixels.data(), width, height, width}; }
};

struct Pic {
  int width = 0, height = 0;
  std::vector<Colour> pixels;
  Colour At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool Load(const std::string& path, Pic* pic, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  if (!file && bytes.empty()) {
    *error = "cannot read " + path;
    return false;
  }
  BmpInfo info;
  const BmpStatus status = DecodeBmp(bytes.data(), bytes.size(), &info, &pic->pixels);
  if (status != BmpStatus::Ok) {
    *error = path + ": " + BmpStatusText(status);
    return false;
  }
  pic->width = info.width;
  pic->height = info.height;
  return true;
}

// Cuts a wide strip into parts of the given width (a whole number of font
// cells), stacked top to bottom.
Pic Fold(const Pic& p, int width) {
  const int pieces = (p.width + width - 1) / width;
  Pic out;
  out.width = width;
  out.height = p.height * pieces;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, Rgb(60, 60, 70));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      out.pixels[static_cast<std::size_t>(y + p.height * (x / out.width)) * out.width +
                 x % out.width] = p.At(x, y);
  return out;
}

// Lays the big font's 64 x 70 cells out in rows of ten.
Pic Grid(const Pic& p, int cellW, int cellH, int perRow) {
  const int cells = p.height / cellH;
  Pic out;
  out.width = cellW * perRow + (perRow - 1) * 2;
  out.height = (cells + perRow - 1) / perRow * (cellH + 2) - 2;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, Rgb(60, 60, 70));
  for (int c = 0; c < cells; ++c)
    for (int y = 0; y < cellH; ++y)
      for (int x = 0; x < cellW; ++x)
        out.pixels[static_cast<std::size_t>((c / perRow) * (cellH + 2) + y) * out.width +
                   (c % perRow) * (cellW + 2) + x] = p.At(x, c * cellH + y);
  return out;
}

void Blit(Sheet& s, const Pic& p, int x0, int y0, int scale) {
  for (int y = 0; y < p.height * scale; ++y)
    for (int x = 0; x < p.width * scale; ++x)
      if (x0 + x < s.width && y0 + y < s.height)
        s.pixels[static_cast<std::size_t>(y0 + y) * s.width + x0 + x] = p.At(x / scale, y / scale);
}

// Letters a caption with the 16x16 font picture (cell n at column 16n + 1).
void Letter(Sheet& s, const Pic& font, const std::string& text, int x0, int y0) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    int code = std::toupper(static_cast<unsigned char>(text[i]));
    if (code < 32 || code > 93) code = 32;
    const int n = code - 32;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (font.At(16 * n + 1 + x, y) != kBlack) {
          const int px = x0 + static_cast<int>(i) * 14 + x, py = y0 + y;
          if (px < s.width && py < s.height)
            s.pixels[static_cast<std::size_t>(py) * s.width + px] = Rgb(230, 230, 200);
        }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes one PNG that shows every picture of the program, each under its file name.",
               "contact-sheet"};
  SetUpToolCli(app);
  std::string outPath, dir = DEMO_ASSET_BUILT_DIR;
  app.add_option("OUT", outPath, "the PNG file to write")->required()->type_name("FILE");
  app.add_option("BUILT_DIR", dir, "the folder with the built pictures")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  struct Entry {
    AssetId id;
    int scale;
    int fold;   // wide strips are cut into rows this wide (0: not cut)
    bool grid;  // the big font is shown as a grid of cells
  };
  std::vector<Entry> entries = {
      {AssetId::LauncherPicture, 1, 0, false},      {AssetId::BigFontPicture, 1, 0, true},
      {AssetId::LevelGradientPicture, 3, 0, false}, {AssetId::RedBarPicture, 8, 0, false},
      {AssetId::GreenBarPicture, 8, 0, false},      {AssetId::BlueBarPicture, 8, 0, false},
      {AssetId::TitleFontPicture, 2, 480, false},   {AssetId::Font16Picture, 2, 497, false},
  };
  // Every other picture of the asset list follows at twice its size.
  for (int i = 0; i < kAssetCount; ++i) {
    const AssetId id = static_cast<AssetId>(i);
    const std::string file = AssetFileName(id);
    const bool listed =
        std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
    if (!listed && file.ends_with(".bmp")) entries.push_back({id, 2, 0, false});
  }
  std::string error;
  Pic font;
  if (!Load(dir + "/" + AssetFileName(AssetId::Font16Picture), &font, &error)) {
    std::fprintf(stderr, "contact-sheet: %s\n", error.c_str());
    return 1;
  }
  Sheet sheet{1700, 1, {}};
  struct Placed {
    Pic pic;
    std::string name;
    int scale, x, y;
  };
  std::vector<Placed> placed;
  // Shelf layout: left to right, a new shelf when the sheet's width is used up.
  int x = 16, y = 16, shelf = 0;
  for (const Entry& e : entries) {
    const std::string file = AssetFileName(e.id);
    Pic pic;
    if (!Load(dir + "/" + file, &pic, &error)) {
      std::fprintf(stderr, "contact-sheet: %s\n", error.c_str());
      return 1;
    }
    if (e.grid) pic = Grid(pic, 64, 70, 10);
    if (e.fold > 0) pic = Fold(pic, e.fold);
    const int w = std::max<int>(pic.width * e.scale, static_cast<int>(file.size()) * 14);
    const int h = pic.height * e.scale + 24;
    if (x + w > sheet.width - 16) {
      x = 16;
      y += shelf + 16;
      shelf = 0;
    }
    std::string name = file;
    std::replace(name.begin(), name.end(), '_', ' ');
    placed.push_back({pic, name, e.scale, x, y});
    x += w + 24;
    shelf = std::max(shelf, h);
  }
  sheet.height = y + shelf + 16;
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, Rgb(40, 40, 48));
  for (const Placed& p : placed) {
    Letter(sheet, font, p.name, p.x, p.y);
    Blit(sheet, p.pic, p.x, p.y + 24, p.scale);
  }
  if (!WritePng(outPath, sheet.View(), &error)) {
    std::fprintf(stderr, "contact-sheet: %s\n", error.c_str());
    return 1;
  }
  std::printf("contact-sheet: wrote %s (%d x %d)\n", outPath.c_str(), sheet.width, sheet.height);
  return 0;
}
