#include "opening/depacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "fake_platform.h"
#include "pixels/images.h"
#include "pixels/random.h"
#include "pixels/screen.h"
#include "pixels/sprites.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kTitleRows = 18;
constexpr Colour kSentinel = Rgb(1, 2, 3);  // never drawn by the imitation
const std::uint32_t kSeeds[] = {1, 2, 3, 77, 4242, 123456789};

const ScreenBuffer& Render(int style, std::uint32_t seed, int screenHeight = kHeight) {
  CreateScreenBuffer(kWidth, screenHeight);
  ClearScreen(kSentinel);
  SeedRandom(seed);
  FreeAllSprites();  // each render is the first frame of a fresh opening
  DepackerSprites sprites;
  DrawDepackerFrame(sprites, style, kWidth, kHeight);
  return TheScreen();
}

Colour At(const ScreenBuffer& s, int x, int y) {
  return s.pixels[static_cast<std::size_t>(y) * s.width + x];
}

// The banner picture of a title line, decoded as an image to compare against.
const Image* Banner(int line) {
  static const AssetId ids[4] = {AssetId::DepackerBanner1, AssetId::DepackerBanner2,
                                 AssetId::DepackerBanner3, AssetId::DepackerBanner4};
  const int number = 900 + line;
  if (FindImage(number) == nullptr) {
    const Asset a = GetAsset(ids[line - 1]);
    LoadImageFromBmp(number, a.data, a.size);
  }
  return FindImage(number);
}

bool BannersBuilt() {
  for (int line = 1; line <= 4; ++line)
    if (Banner(line) == nullptr) return false;
  return true;
}

// Every black pixel of the banner shows black on the screen at (x, 0).
int TitleMismatches(const ScreenBuffer& s, int line, int x) {
  const Image& b = *Banner(line);
  int mismatches = 0;
  for (int j = 0; j < b.height; ++j)
    for (int i = 0; i < b.width; ++i)
      if (b.pixels[static_cast<std::size_t>(j) * b.width + i] == kBlack &&
          At(s, x + i, j) != kBlack)
        ++mismatches;
  return mismatches;
}

bool RowUniform(const ScreenBuffer& s, int y) {
  for (int x = 1; x < s.width; ++x)
    if (At(s, x, y) != At(s, 0, y)) return false;
  return true;
}

// ---- the opening's timing -------------------------------------------------

std::vector<std::int64_t> TimesOf(PlatformCall::Kind kind, int number = -1, std::int64_t from = 0) {
  std::vector<std::int64_t> times;
  for (const PlatformCall& c : Fake().calls)
    if (c.kind == kind && (number < 0 || c.number == number) && c.atMs >= from)
      times.push_back(c.atMs);
  return times;
}

TEST(DepackerImitation, FlashThenDriveSoundThenClicksThenRasters) {
  ResetFake();
  CreateScreenBuffer(kWidth, kHeight);
  SeedRandom(5);
  RunDepackerImitation();

  ASSERT_FALSE(Fake().flippedFirstPixels.empty());
  EXPECT_EQ(Fake().flippedFirstPixels[0], kWhite);  // the white flash
  EXPECT_EQ(TimesOf(PlatformCall::Flip)[0], 0);
  // The sound output starts with the flash, so it runs steadily before the first sound.
  EXPECT_EQ(TimesOf(PlatformCall::SoundSystem), (std::vector<std::int64_t>{16}));
  // Sound 2 twice 500 ms apart; sound 1 four times 500 ms apart, the first with
  // the drive sound's second start. The flip of the flash took 16 ms.
  EXPECT_EQ(TimesOf(PlatformCall::StartSound, 2), (std::vector<std::int64_t>{1516, 2016}));
  EXPECT_EQ(TimesOf(PlatformCall::StartSound, 1),
            (std::vector<std::int64_t>{2016, 2516, 3016, 3516}));
  EXPECT_EQ(TimesOf(PlatformCall::LoadSound, 1).size(), 4u);  // each pass loads it anew
  // No event is handled during the flash; one before each click and one each raster frame.
  const std::vector<std::int64_t> events = TimesOf(PlatformCall::DispatchEvent);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), 2016);
  EXPECT_EQ(events.size(), 4u + TimesOf(PlatformCall::Flip).size() - 1);
  // The rasters follow the last click's pause.
  EXPECT_EQ(TimesOf(PlatformCall::Flip)[1], 4016 + 1);
}

TEST(DepackerImitation, RastersRunUntilMoreThan3000MsHavePassed) {
  struct Case {
    int flipMs;
    std::size_t frames;
  };
  // Each frame takes a 1 ms pause plus the flip. 17 ms: 177 * 17 = 3009 is the
  // first past 3000. 14 ms: frame 200 ends at exactly 3000, which goes on.
  // A flip longer than the whole run still shows one frame.
  for (const Case c : {Case{16, 177}, Case{14, 201}, Case{5000, 1}}) {
    ResetFake();
    Fake().flipMs = c.flipMs;
    CreateScreenBuffer(kWidth, kHeight);
    SeedRandom(9);
    RunDepackerImitation();
    const std::int64_t rastersFrom = 4000 + c.flipMs;  // after the flash's flip and the sounds
    EXPECT_EQ(TimesOf(PlatformCall::Flip, -1, rastersFrom).size(), c.frames) << c.flipMs;
  }
}

// ---- the frames of each style ---------------------------------------------

TEST(DepackerFrame, TitleLinesStandCentredAtTheTop) {
  if (!BannersBuilt()) GTEST_SKIP() << "banner pictures are not built yet";
  struct Case {
    int style, line, x;
  };
  for (const Case c : {Case{1, 1, 129}, Case{2, 2, 127}, Case{5, 3, 78}, Case{6, 4, 153}}) {
    EXPECT_EQ(c.x, kWidth / 2 - Banner(c.line)->width / 2);
    for (std::uint32_t seed : kSeeds)
      EXPECT_EQ(TitleMismatches(Render(c.style, seed), c.line, c.x), 0)
          << "style " << c.style << " seed " << seed;
  }
}

TEST(DepackerFrame, Style5IsWhiteWithTitleLine3Only) {
  if (!BannersBuilt()) GTEST_SKIP() << "banner pictures are not built yet";
  const ScreenBuffer& s = Render(5, 1);
  const Image& b = *Banner(3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Colour expected = kWhite;
      if (y < b.height && x >= 78 && x < 78 + b.width)
        expected = b.pixels[static_cast<std::size_t>(y) * b.width + (x - 78)];
      ASSERT_EQ(At(s, x, y), expected) << x << "," << y;
    }
}

TEST(DepackerFrame, BandStylesFillWholeRowsInTheirColours) {
  struct Case {
    int style;
    bool (*allowed)(Colour);
  };
  const Case cases[] = {
      {1,
       [](Colour c) {
         return c == kWhite || (RedOf(c) == 160 && GreenOf(c) <= 240 && BlueOf(c) <= 170);
       }},
      {2,
       [](Colour c) {
         return c == kWhite || c == Rgb(0, 240, 240) ||
                (RedOf(c) == 0 && GreenOf(c) == 0 && BlueOf(c) <= 240);
       }},
      // Style 6: every row is covered (bands are at least 2 rows high, one every 2 rows).
      {6,
       [](Colour c) {
         return RedOf(c) % 16 == 0 && GreenOf(c) % 16 == 0 && BlueOf(c) % 16 == 0 &&
                RedOf(c) <= 240 && GreenOf(c) <= 240 && BlueOf(c) <= 240;
       }},
  };
  for (const Case& c : cases)
    for (std::uint32_t seed : kSeeds) {
      const ScreenBuffer& s = Render(c.style, seed);
      int coloured = 0;
      for (int y = kTitleRows; y < kHeight; ++y) {
        ASSERT_TRUE(RowUniform(s, y)) << "style " << c.style << " seed " << seed << " row " << y;
        ASSERT_TRUE(c.allowed(At(s, 0, y))) << "style " << c.style << " seed " << seed << " row "
                                            << y << " colour " << std::hex << At(s, 0, y);
        if (At(s, 0, y) != kWhite) ++coloured;
      }
      EXPECT_GT(coloured, 0) << "style " << c.style << " seed " << seed;
    }
}

TEST(DepackerFrame, Style6IsStripesOfTwoRows) {
  for (std::uint32_t seed : kSeeds) {
    const ScreenBuffer& s = Render(6, seed);
    int changes = 0;
    for (int y = kTitleRows; y < kHeight; y += 2) {
      EXPECT_EQ(At(s, 0, y), At(s, 0, y + 1)) << "seed " << seed << " rows " << y << "+1";
      if (At(s, 0, y) != At(s, 0, y - 2)) ++changes;
    }
    EXPECT_GT(changes, 100) << "seed " << seed;  // bands start every 2 rows
  }
}

// Styles 3 and 4 strew short dashes and show no title line.
TEST(DepackerFrame, DashStylesStayInsideAndShowNoTitle) {
  for (std::uint32_t seed : kSeeds) {
    // Style 3: black 8 x 2 dashes; every black pixel lies in a wholly black
    // dash that starts at x <= 624, y <= 478. Letters of a title would not.
    const ScreenBuffer& s = Render(3, seed);
    auto blackBox = [&](int x, int y) {
      if (x < 0 || y < 0 || x > kWidth - 16 || y > kHeight - 2) return false;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 8; ++i)
          if (At(s, x + i, y + j) != kBlack) return false;
      return true;
    };
    int black = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Colour c = At(s, x, y);
        ASSERT_TRUE(c == kWhite || c == kBlack) << x << "," << y;
        if (c != kBlack) continue;
        ++black;
        bool covered = false;
        for (int j = 0; j < 2 && !covered; ++j)
          for (int i = 0; i < 8 && !covered; ++i) covered = blackBox(x - i, y - j);
        ASSERT_TRUE(covered) << "seed " << seed << " black pixel " << x << "," << y;
      }
    EXPECT_GT(black, 0);
    EXPECT_LE(black, 101 * 16);

    // Style 4: coloured 16 x 2 dashes, nothing beyond column 639 or black
    // lettering at the top.
    const ScreenBuffer& t = Render(4, seed);
    int coloured = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Colour c = At(t, x, y);
        ASSERT_NE(c, kSentinel);
        if (c != kWhite) ++coloured;
        if (y < kTitleRows) {
          ASSERT_NE(c, kBlack) << "seed " << seed << " at " << x << "," << y;
        }
      }
    EXPECT_GT(coloured, 0);
    EXPECT_LE(coloured, 101 * 32);
  }
}

TEST(DepackerFrame, CoversTheWholeScreenAndKeepsItsSprites) {
  Render(1, 1);
  const int freeAfterFirst = FreeSpriteNumber();
  for (int style = 1; style <= 6; ++style) {
    const ScreenBuffer& s = Render(style, 3);
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), kSentinel), 0) << "style " << style;
  }
  EXPECT_EQ(FreeSpriteNumber(), freeAfterFirst);  // no new sprite after the first frame
}

TEST(DepackerFrame, TheWindowShowsTheTopRowsOfTheSameFrame) {
  for (int style = 1; style <= 6; ++style) {
    const std::vector<Colour> full = Render(style, 11).pixels;
    const ScreenBuffer& window = Render(style, 11, 400);
    ASSERT_EQ(window.pixels.size(), static_cast<std::size_t>(kWidth) * 400);
    EXPECT_TRUE(std::equal(window.pixels.begin(), window.pixels.end(), full.begin()))
        << "style " << style;
  }
}

}  // namespace
