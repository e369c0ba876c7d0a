// make-assets rebuilds every generated file from the sources, byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_list.h"

namespace fs = std::filesystem;

namespace {

std::vector<char> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RegenerateAssets, MakeAssetsReproducesEveryBuiltFileByteForByte) {
  // The process id in the name keeps runs at the same time from writing into one directory.
  const fs::path out = fs::temp_directory_path() / ("make_assets_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string command =
      std::string("\"") + MAKE_ASSETS_PATH + "\" \"" + out.string() + "\" > /dev/null";
  // Output is discarded; a non-zero exit status stops the test before any comparison.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::set<std::string> made;
  for (const auto& entry : fs::directory_iterator(out))
    made.insert(entry.path().filename().string());
  // make-assets writes exactly the list's make-assets files; assets/built holds
  // those, the other makers' files and the icon.
  std::set<std::string> listed, elsewhere = {"program.ico"};
  // Each catalogue entry goes to listed or elsewhere by its maker; the icon starts in elsewhere.
  for (int i = 0; i < kAssetCount; ++i) {
    const AssetId id = static_cast<AssetId>(i);
    (AssetMakerOf(id) == AssetMaker::MakeAssets ? listed : elsewhere).insert(AssetFileName(id));
  }
  EXPECT_EQ(made, listed);
  std::set<std::string> committed;
  for (const auto& entry : fs::directory_iterator(DEMO_ASSET_BUILT_DIR)) {
    const std::string name = entry.path().filename().string();
    // Whatever in the built directory is not another maker's file must be exactly what make-assets
    // wrote.
    if (!elsewhere.count(name)) committed.insert(name);
  }
  EXPECT_EQ(made, committed);
  for (const std::string& name : made) {
    EXPECT_TRUE(ReadAll(out / name) == ReadAll(fs::path(DEMO_ASSET_BUILT_DIR) / name))
        << name << " differs: run make-assets assets/built and commit the result";
  }
  // Reached after EXPECT failures too, but not when the command at the start fails.
  fs::remove_all(out);
}

}  // namespace
