// Writes every generated asset (pictures, sounds, texts) into a folder.
// Usage: make_assets OUTDIR [SOURCEDIR]
// SOURCEDIR is the assets folder holding fonts/ and texts/; by default the
// one of the source tree this tool was built from.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "asset_set.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_assets OUTDIR [SOURCEDIR]\n");
    return 2;
  }
  const std::string outDir = argv[1];
  const std::string sourceDir = argc == 3 ? argv[2] : DEMO_ASSET_SOURCE_DIR;
  std::vector<AssetFile> files;
  std::string error;
  if (!BuildAssets(sourceDir, &files, &error)) {
    std::fprintf(stderr, "make_assets: %s\n", error.c_str());
    return 1;
  }
  std::error_code made;
  std::filesystem::create_directories(outDir, made);
  for (const AssetFile& f : files) {
    const std::string path = outDir + "/" + f.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("make_assets: wrote %zu files to %s\n", files.size(), outDir.c_str());
  return 0;
}
