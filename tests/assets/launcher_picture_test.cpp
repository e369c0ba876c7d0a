// The launcher picture: the positions that the window's shape, the credit
// lines and the level meters depend on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bmp_headers.h"

namespace {

struct Rect {
  int x0, y0, x1, y1;  // both ends included
};

class LauncherPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = LoadAssetImage(AssetId::LauncherPicture);
    ASSERT_NE(image_, nullptr);
    ASSERT_EQ(image_->width, 798);
    ASSERT_EQ(image_->height, 405);
  }
  Colour At(int x, int y) const { return PixelAt(*image_, x, y); }
  bool Magenta(int x, int y) const { return At(x, y) == kMagenta; }
  // Counts the pixels of a rectangle that satisfy a test.
  template <typename Test>
  int Count(const Rect& r, Test test) const {
    int n = 0;
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x) n += test(At(x, y)) ? 1 : 0;
    return n;
  }
  static int Area(const Rect& r) { return (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1); }
  // The smallest rectangle holding every non-magenta pixel inside a search area.
  Rect Extent(const Rect& area) const {
    Rect e{area.x1 + 1, area.y1 + 1, area.x0 - 1, area.y0 - 1};
    for (int y = area.y0; y <= area.y1; ++y)
      for (int x = area.x0; x <= area.x1; ++x)
        if (!Magenta(x, y)) {
          e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x);
          e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
        }
    return e;
  }
  const Image* image_ = nullptr;
};

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_EQ(got.x0, want.x0) << what;
  EXPECT_EQ(got.y0, want.y0) << what;
  EXPECT_EQ(got.x1, want.x1) << what;
  EXPECT_EQ(got.y1, want.y1) << what;
}

bool IsMagenta(Colour c) { return c == kMagenta; }

TEST_F(LauncherPicture, BackgroundIsMagentaAboveRow94AndALittleOverHalfOfAllPixels) {
  EXPECT_EQ(Count({0, 0, 797, 93}, IsMagenta), 798 * 94);
  const int magenta = Count({0, 0, 797, 404}, IsMagenta);
  EXPECT_GT(magenta, 798 * 405 / 2);
  EXPECT_LT(magenta, 798 * 405 * 2 / 3);
}

TEST_F(LauncherPicture, ShapesStandAtTheirFixedPositions) {
  // The disk, the monitors and the captions, each found in a search area around it.
  ExpectRect(Extent({220, 94, 563, 404}), {227, 94, 558, 404}, "disk");
  ExpectRect(Extent({0, 240, 221, 404}), {56, 245, 215, 404}, "left monitor");
  ExpectRect(Extent({564, 240, 797, 404}), {568, 245, 727, 404}, "right monitor");
  ExpectRect(Extent({0, 94, 221, 239}), {50, 227, 219, 236}, "left caption");
  ExpectRect(Extent({564, 94, 797, 239}), {573, 229, 721, 238}, "right caption");
}

TEST_F(LauncherPicture, WriteProtectHoleAndNotchAreCutOutOfTheDisk) {
  const Rect hole{535, 111, 546, 119}, notch{280, 402, 290, 404};
  EXPECT_EQ(Count(hole, IsMagenta), Area(hole));
  EXPECT_EQ(Count(notch, IsMagenta), Area(notch));
  // Plastic all round the hole, and beside the notch.
  EXPECT_EQ(Count({534, 110, 547, 120}, IsMagenta), Area(hole));
  EXPECT_FALSE(Magenta(279, 403));
  EXPECT_FALSE(Magenta(291, 403));
  EXPECT_FALSE(Magenta(285, 401));
}

TEST_F(LauncherPicture, LabelIsFlatLightGreyWithFiveRedRuledLines) {
  const Colour grey = Rgb(224, 224, 224), red = Rgb(224, 0, 0);
  const int ruled[] = {138, 165, 192, 219, 246};
  for (int y = 114; y <= 269; ++y) {
    bool onRule = false;
    for (int r : ruled) onRule = onRule || (y >= r && y <= r + 2);
    // The label's outermost columns are plain grey on every row; its middle
    // is red on the ruled rows and grey elsewhere.
    EXPECT_EQ(At(259, y), grey) << "row " << y;
    EXPECT_EQ(At(522, y), grey) << "row " << y;
    EXPECT_EQ(Count({270, y, 509, y}, [&](Colour c) { return c == (onRule ? red : grey); }), 240)
        << "row " << y;
  }
  // Outside the label there is no label grey, so its extent is exact.
  for (int y = 114; y <= 269; ++y) {
    EXPECT_NE(At(258, y), grey) << y;
    EXPECT_NE(At(523, y), grey) << y;
  }
  for (int x = 259; x <= 522; ++x) EXPECT_NE(At(x, 270), grey) << x;
  // Label grey is the key colour of the credit lines: no pixel outside the label may have it.
  EXPECT_EQ(Count({0, 0, 797, 404}, [&](Colour c) { return c == grey; }),
            Count({259, 114, 522, 269}, [&](Colour c) { return c == grey; }));
}

TEST_F(LauncherPicture, BannerAboveTheLabelIsAWhiteBandInARedFrameWithDarkRedLetters) {
  const Rect banner{259, 94, 522, 113};
  auto red = [](Colour c) { return RedOf(c) >= 150 && GreenOf(c) < 60 && BlueOf(c) < 60; };
  auto darkRed = [](Colour c) {
    return RedOf(c) >= 90 && RedOf(c) < 160 && GreenOf(c) < 30 && BlueOf(c) < 30;
  };
  for (int x = banner.x0; x <= banner.x1; ++x) {
    EXPECT_TRUE(red(At(x, banner.y0))) << x;
    EXPECT_TRUE(red(At(x, banner.y1))) << x;
  }
  for (int y = banner.y0; y <= banner.y1; ++y) {
    EXPECT_TRUE(red(At(banner.x0, y))) << y;
    EXPECT_TRUE(red(At(banner.x1, y))) << y;
  }
  const Rect inside{banner.x0 + 2, banner.y0 + 2, banner.x1 - 2, banner.y1 - 2};
  const int white = Count(inside, [](Colour c) { return c == kWhite; });
  const int letters = Count(inside, darkRed);
  EXPECT_EQ(white + letters, Area(inside));
  EXPECT_GT(letters, 200);
  EXPECT_GT(white, letters);
}

TEST_F(LauncherPicture, MonitorsAreGreyWithBlackScreensOverTheMeterRectangles) {
  for (int left : {56, 568}) {
    SCOPED_TRACE(left);
    const Rect screen{left + 8, 258, left + 143, 396};
    EXPECT_EQ(Count(screen, [](Colour c) { return c == kBlack; }), Area(screen));
    // The frame around the screen: grey (channels close together), neither black nor white.
    const Rect frame{left, 245, left + 159, 404};
    int grey = 0, other = 0;
    for (int y = frame.y0; y <= frame.y1; ++y)
      for (int x = frame.x0; x <= frame.x1; ++x) {
        if (x >= screen.x0 && x <= screen.x1 && y >= screen.y0 && y <= screen.y1) continue;
        const Colour c = At(x, y);
        if (c == kMagenta) continue;
        const int spread = std::max({RedOf(c), GreenOf(c), BlueOf(c)}) -
                           std::min({RedOf(c), GreenOf(c), BlueOf(c)});
        (spread <= 16 && RedOf(c) >= 60 && RedOf(c) <= 250 ? grey : other) += 1;
      }
    EXPECT_GT(grey, 20 * other) << "the frame is grey but for a few small parts";
    EXPECT_GT(grey, Area(frame) - Area(screen) - 200);
  }
}

TEST_F(LauncherPicture, CaptionsAreDarkRedLettersInsideTheirBoxes) {
  for (const Rect box : {Rect{50, 227, 219, 236}, Rect{573, 229, 721, 238}}) {
    SCOPED_TRACE(box.x0);
    const int ink = Count(box, [](Colour c) { return c != kMagenta; });
    EXPECT_EQ(Count(box, [](Colour c) { return c == Rgb(132, 0, 0); }), ink) << "one dark red";
    EXPECT_GT(ink, Area(box) / 5);
    EXPECT_LT(ink, Area(box) * 2 / 3) << "letters, not a filled box";
  }
}

TEST_F(LauncherPicture, ShutterIsMetalWithALandscapeWindow) {
  const Rect shutter{290, 295, 439, 404};
  int metal = 0, colourful = 0, blueSky = 0, green = 0;
  for (int y = shutter.y0; y <= shutter.y1; ++y)
    for (int x = shutter.x0; x <= shutter.x1; ++x) {
      if (x <= 290 && y >= 402) continue;  // the notch
      const Colour c = At(x, y);
      ASSERT_NE(c, kMagenta) << x << "," << y;
      const int spread =
          std::max({RedOf(c), GreenOf(c), BlueOf(c)}) - std::min({RedOf(c), GreenOf(c), BlueOf(c)});
      if (spread <= 16)
        ++metal;
      else
        ++colourful;
      if (BlueOf(c) > RedOf(c) + 40 && BlueOf(c) > GreenOf(c) + 20) ++blueSky;
      if (GreenOf(c) > RedOf(c) + 40 && GreenOf(c) > BlueOf(c) + 40) ++green;
    }
  EXPECT_GT(metal, 2 * colourful) << "mostly grey metal";
  EXPECT_GT(colourful, 2000) << "a picture in the window";
  EXPECT_GT(blueSky, 300) << "sky";
  EXPECT_GT(green, 300) << "land";
  // Brushed, not flat: the metal varies along a row.
  std::set<Colour> shades;
  for (int x = 300; x < 330; ++x) shades.insert(At(x, 350));
  EXPECT_GT(shades.size(), 8u);
}

TEST_F(LauncherPicture, PlasticIsShadedBlue) {
  // Samples on the disk body away from the label and shutter: blue, lighter at
  // the top left than at the bottom right.
  auto blue = [](Colour c) { return BlueOf(c) > RedOf(c) + 60 && BlueOf(c) > GreenOf(c) + 40; };
  const Colour topLeft = At(240, 150), bottomRight = At(545, 380);
  EXPECT_TRUE(blue(topLeft)) << ColourText(topLeft);
  EXPECT_TRUE(blue(bottomRight)) << ColourText(bottomRight);
  EXPECT_GT(BlueOf(topLeft) + GreenOf(topLeft), BlueOf(bottomRight) + GreenOf(bottomRight));
  EXPECT_GT(Count({228, 150, 256, 280}, blue), Area({228, 150, 256, 280}) * 8 / 10);
}

}  // namespace
