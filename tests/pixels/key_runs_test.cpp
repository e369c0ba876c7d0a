#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "pixels/images.h"
#include "pixels/key_runs.h"

namespace {

constexpr Colour K = kMagenta;
constexpr Colour A = Rgb(10, 20, 30);

bool operator==(const RunRect& a, const RunRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const std::vector<RunRect>& runs) {
  std::ostringstream s;
  for (const RunRect& r : runs)
    s << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
  return s.str();
}

struct ScanCase {
  const char* name;
  int width, height;
  std::vector<Colour> pixels;
  std::vector<RunRect> expected;
};

TEST(ScanKeyRuns, FindsEveryMaximalRunRowByRow) {
  const ScanCase cases[] = {
      {"single key pixel between two others", 3, 1, {A, K, A}, {{1, 0, 2, 1}}},
      // The run ends at the row's end: the next row starts with a key pixel,
      // and it must begin a rectangle of its own.
      {"run reaching the last column", 3, 2, {A, K, K, K, A, A}, {{1, 0, 3, 1}, {0, 1, 1, 2}}},
      {"whole key row", 4, 2, {K, K, K, K, A, K, A, A}, {{0, 0, 4, 1}, {1, 1, 2, 2}}},
      {"all key", 2, 2, {K, K, K, K}, {{0, 0, 2, 1}, {0, 1, 2, 2}}},
      {"no key pixel", 3, 2, {A, A, A, A, A, A}, {}},
      {"several runs in one row",
       6,
       1,
       {K, A, K, K, A, K},
       {{0, 0, 1, 1}, {2, 0, 4, 1}, {5, 0, 6, 1}}},
      // Only the exact 32-bit value matches, not a near colour.
      {"near miss of the key", 3, 1, {Rgb(255, 0, 254), K, Rgb(254, 0, 255)}, {{1, 0, 2, 1}}},
  };
  for (const ScanCase& c : cases) {
    std::vector<Colour> pixels = c.pixels;
    const Canvas canvas{pixels.data(), c.width, c.height, c.width};
    EXPECT_EQ(Show(ScanKeyRuns(canvas, K)), Show(c.expected)) << c.name;
  }
}

TEST(ScanKeyRuns, ReadsOnlyTheCanvasColumnsOfAStridedView) {
  // A 2 x 2 view into rows of 4: the two hidden columns hold key pixels.
  std::vector<Colour> pixels = {K, A, K, K,  //
                                A, K, K, K};
  const Canvas view{pixels.data(), 2, 2, 4};
  EXPECT_EQ(Show(ScanKeyRuns(view, K)), Show({{0, 0, 1, 1}, {1, 1, 2, 2}}));
}

TEST(ScanKeyRuns, AnEmptyCanvasHasNoRuns) { EXPECT_TRUE(ScanKeyRuns(Canvas{}, K).empty()); }

TEST(ScanKeyRuns, LauncherPictureOutline) {
  const Asset picture = GetAsset(AssetId::LauncherPicture);
  if (picture.size == 0) GTEST_SKIP() << "launcher.bmp is not in assets/built yet";
  ASSERT_TRUE(LoadImageFromBmp(0, picture.data, picture.size));
  const Canvas image = ImageCanvas(0);
  ASSERT_EQ(image.width, 798);
  ASSERT_EQ(image.height, 405);
  const std::vector<RunRect> runs = ScanKeyRuns(image, kMagenta);

  // Rows 0 to 93 are background from edge to edge: one run each, and nothing of
  // the window shows above row 94.
  ASSERT_GT(runs.size(), 94u);
  for (int y = 0; y < 94; ++y) EXPECT_TRUE(runs[y] == (RunRect{0, y, 798, y + 1})) << "row " << y;
  EXPECT_TRUE(runs[94].top == 94 && runs[94].right < 798) << "row 94 shows the disk's top edge";

  // The write-protect hole (535..546, 111..119) lies inside one run in each of its rows.
  for (int y = 111; y <= 119; ++y) {
    bool covered = false;
    for (const RunRect& r : runs)
      if (r.top == y && r.left <= 535 && r.right >= 547) covered = true;
    EXPECT_TRUE(covered) << "write-protect hole, row " << y;
  }
  // The label and the monitor screens are never cut.
  for (const RunRect& r : runs) {
    const bool onLabel = r.top >= 114 && r.top <= 269 && r.right > 259 && r.left < 523;
    const bool onLeftScreen = r.top >= 258 && r.top <= 396 && r.right > 64 && r.left < 200;
    EXPECT_FALSE(onLabel || onLeftScreen) << Show({r});
  }
  RecordProperty("launcher_picture_runs", static_cast<int>(runs.size()));
  std::printf("launcher picture: %zu runs\n", runs.size());
}

}  // namespace
