// make-music rebuilds both packed tunes from assets/music byte for byte.
#include <gtest/gtest.h>

#include "music_test_util.h"

namespace fs = std::filesystem;

// make-music writes into a temporary folder for this process, and each of the two packed tunes
// must equal the committed file in the built folder. The test is skipped when the m68k assembler
// or objcopy is not on the PATH.
TEST(RegenerateMusic, MakeMusicReproducesBothBlobsByteForByte) {
  if (!HaveM68kBinutils())
    GTEST_SKIP() << "m68k-linux-gnu-as/objcopy not installed (binutils-m68k-linux-gnu)";
  const fs::path out = TestWorkDir("regenerate");
  // Each path is quoted so that spaces survive the shell. The tool's standard output is discarded,
  // leaving only its exit status to be checked.
  const std::string command = std::string("\"") + MAKE_MUSIC_PATH + "\" \"" +
                              DEMO_MUSIC_SOURCE_DIR + "\" \"" + out.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"launcher_music.ice", "demo_music.ice"}) {
    const auto made = ReadBytes(out / name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == ReadBytes(fs::path(DEMO_ASSET_BUILT_DIR) / name))
        << name
        << " differs: run make-music assets/music assets/built and commit the "
           "result";
  }
  fs::remove_all(out);
}
