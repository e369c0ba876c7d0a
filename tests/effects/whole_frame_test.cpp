#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "assets/assets.h"
#include "effect_fixtures.h"
#include "effects/effect_state.h"
#include "effects/effects.h"
#include "effects/effects_frame.h"
#include "pixels/images.h"
#include "pixels/screen.h"

namespace {

bool EffectAssetsBuiltIn() {
  for (const AssetId id : {AssetId::Font16Picture, AssetId::BigFontPicture, AssetId::RedBarPicture,
                           AssetId::GreenBarPicture, AssetId::BlueBarPicture, AssetId::TubeText,
                           AssetId::BigText, AssetId::ScrollinesText}) {
    if (GetAsset(id).size == 0) return false;
  }
  return true;
}

#define SKIP_WITHOUT_ASSETS()                                \
  if (!EffectAssetsBuiltIn())                                \
  GTEST_SKIP() << "the effects' pictures and texts are not " \
                  "in assets/built/ for this build"

std::map<int, std::vector<Colour>> RenderFrames(int offset, const std::vector<int>& wanted) {
  EffectState fx;
  StartEffects(fx, offset);
  std::map<int, std::vector<Colour>> frames;
  for (int frame = 1; frame <= wanted.back(); ++frame) {
    DrawEffectsFrame(fx);
    for (const int w : wanted) {
      if (w == frame) frames[frame] = TheScreen().pixels;
    }
  }
  return frames;
}

// Back to front: bars on their way down, the big-letter band, bars on their
// way up, the scrollines columns over everything.
TEST(WholeFrame, DrawsBarsBandAndColumnsInTheirOrder) {
  const struct {
    int redAngle;
    bool barOverBand;
  } cases[] = {{90, false}, {270, true}};  // both put the bar on rows 255 to 294
  for (const auto& c : cases) {
    EffectState fx;
    StartEffects(fx);
    BlankAllTexts(fx);
    InstallTestBigFont();
    InstallFlatBars();
    fx.BigText = std::u16string(20, u'A');         // the band is solid gradient
    fx.ScrollinesText = std::u16string(20, u'A');  // so are the four columns
    fx.RedBarAngle = c.redAngle;
    fx.BlueBarAngle = fx.GreenBarAngle = 0;
    DrawEffectsFrame(fx);
    const Colour bandRow =
        ImageCanvas(kImageBigGradient).At(0, (270 - 64 - fx.GradientScrollY + 400) % 400);
    EXPECT_EQ(ScreenAt(10, 270), c.barOverBand ? Rgb(200, 0, 0) : bandRow) << c.redAngle;
    const Colour column = ScreenAt(100, 270);
    EXPECT_TRUE(RedOf(column) == 255 && BlueOf(column) == 0) << c.redAngle;
  }
}

// The full screen shows exactly the window's picture, 40 rows down, with black above and below.
TEST(WholeFrame, FullScreenOffsetMovesEverythingDown40Rows) {
  SKIP_WITHOUT_ASSETS();
  const std::vector<int> wanted = {1, 300, 700};
  const auto window = RenderFrames(0, wanted);
  const auto full = RenderFrames(40, wanted);
  for (const int frame : wanted) {
    SCOPED_TRACE(frame);
    const std::vector<Colour>& w = window.at(frame);
    const std::vector<Colour>& f = full.at(frame);
    ASSERT_NE(w, std::vector<Colour>(w.size(), kBlack));
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const Colour expected = (y < 40 || y >= 440) ? kBlack : w[(y - 40) * 640 + x];
        ASSERT_EQ(f[y * 640 + x], expected) << x << "," << y;
      }
    }
  }
}

// With the real big font the band holds gradient inside the letters, grey rims
// and black around them, and nothing else: drawn alone onto a black screen, the
// band's rows show exactly that.
TEST(WholeFrame, RealBigLettersHaveGradientInsidesAndGreyRims) {
  SKIP_WITHOUT_ASSETS();
  EffectState fx;
  StartEffects(fx);
  for (int frame = 1; frame <= 700; ++frame) DrawEffectsFrame(fx);
  ClearScreen(kBlack);
  DrawBigLetterScroller(fx);
  const Canvas gradient = ImageCanvas(kImageBigGradient);
  int black = 0, grey = 0, inside = 0;
  for (int r = 0; r < 320; ++r) {
    const Colour rowColour = gradient.At(0, ((r - fx.GradientScrollY) % 400 + 400) % 400);
    for (int x = 0; x < 640; ++x) {
      const Colour c = ScreenAt(x, 64 + r);
      if (c == kBlack) {
        ++black;
      } else if (c == rowColour) {
        ++inside;
      } else {
        ASSERT_TRUE(IsGrey(c)) << x << "," << r;
        ++grey;
      }
    }
  }
  EXPECT_GT(black, 0);
  EXPECT_GT(inside, 1000);
  EXPECT_GT(grey, 100);
}

}  // namespace
