// Writes every generated asset (pictures, sounds, texts) into a folder.
// Usage: make-assets OUT_DIR [SOURCE_DIR]
// SOURCE_DIR is the assets folder holding fonts/ and texts/; by default the
// one of the source tree this tool was built from.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "asset_set.h"
#include "cli.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes every generated asset (pictures, sounds, texts) into a folder.",
               "make-assets"};
  SetUpToolCli(app);
  std::string outDir, sourceDir = DEMO_ASSET_SOURCE_DIR;
  app.add_option("OUT_DIR", outDir, "the folder to write to (made if missing)")
      ->required()
      ->type_name("DIR");
  app.add_option("SOURCE_DIR", sourceDir, "the assets folder with fonts/ and texts/")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  std::vector<AssetFile> files;
  std::string error;
  if (!BuildAssets(sourceDir, &files, &error)) {
    std::fprintf(stderr, "make-assets: %s\n", error.c_str());
    return 1;
  }
  std::error_code made;
  std::filesystem::create_directories(outDir, made);
  for (const AssetFile& f : files) {
    const std::string path = outDir + "/" + f.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()),
              static_cast<std::streamsize>(f.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make-assets: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("make-assets: wrote %zu files to %s\n", files.size(), outDir.c_str());
  return 0;
}
