#include "launcher_picture.h"

#include <algorithm>
#include <cmath>

#include "font_pictures.h"
#include "paint_tools.h"

namespace {

constexpr int kWidth = 798;
constexpr int kHeight = 405;

// ---- The disk -------------------------------------------------------------

const Box kDisk{227, 94, 558, 404};
const Box kWriteProtectHole{535, 111, 546, 119};
const Box kNotch{280, 402, 290, 404};
const Box kLabel{259, 114, 522, 269};
const Box kBanner{259, 94, 522, 113};
const Box kShutterTrack{284, 289, 512, 404};
const Box kShutter{290, 295, 439, 404};
const Box kShutterWindow{338, 310, 405, 388};
constexpr int kRuledRows[5] = {138, 165, 192, 219, 246};
constexpr int kChamfer = 11;  // the cut corner at the top left

const Shade kPlastic{40, 74, 178};
const Colour kLabelGrey = Rgb(224, 224, 224);
const Colour kRuleRed = Rgb(224, 0, 0);
const Colour kFrameRed = Rgb(200, 16, 24);
const Colour kLetterRed = Rgb(132, 0, 0);

double DiskDistance(double px, double py) {
  const double box = BoxDistance(kDisk, 6.0, px, py);
  // The chamfer: a 45-degree cut across the top-left corner.
  const double cut = (kDisk.x0 + kDisk.y0 + kChamfer - px - py) / std::sqrt(2.0);
  return std::max(box, cut);
}

bool InDisk(int x, int y) {
  if (!kDisk.Contains(x, y) || kWriteProtectHole.Contains(x, y) || kNotch.Contains(x, y))
    return false;
  return DiskDistance(x + 0.5, y + 0.5) < 0;
}

// A recess (hole or track) seen from above: its upper and left walls lie in
// shadow, its lower and right rims catch the light.
double RecessLight(const Box& b, double radius, int x, int y, double width) {
  auto d = [&](double px, double py) { return BoxDistance(b, radius, px, py); };
  const double dist = d(x + 0.5, y + 0.5);
  if (dist < -width || dist > width) return 0;
  double nx, ny;
  EdgeDirection(d, x + 0.5, y + 0.5, &nx, &ny);
  // Inside the recess near its edge, the wall faces the other way.
  if (dist <= 0) return -Bevel(nx, ny, -dist, width) * 0.9;
  return Bevel(-nx, -ny, dist, width) * -0.35;
}

void PaintPlastic(Painter& p) {
  for (int y = kDisk.y0; y <= kDisk.y1; ++y) {
    for (int x = kDisk.x0; x <= kDisk.x1; ++x) {
      if (!InDisk(x, y)) continue;
      const double u = double(x - kDisk.x0) / (kDisk.x1 - kDisk.x0);
      const double v = double(y - kDisk.y0) / (kDisk.y1 - kDisk.y0);
      // Light falls from the top left: the plastic darkens towards the bottom right,
      // with a broad soft sheen across the upper left and a faint second one lower down.
      Shade s = Lighten(kPlastic, 0.06 - 0.36 * (0.6 * v + 0.4 * u));
      const double diag = u + v * 0.8;
      s = Lighten(s, 0.20 * std::exp(-std::pow((diag - 0.32) / 0.13, 2)));
      s = Lighten(s, 0.07 * std::exp(-std::pow((diag - 0.62) / 0.05, 2)));
      s = Lighten(s, 0.06 * std::exp(-std::pow((diag - 1.10) / 0.08, 2)));
      // The fine grain of moulded plastic.
      s = Lighten(s, 0.035 * (Hash(x, y, 7) - 0.5));
      // The rounded rim, and the shallow step where the raised rim meets the face.
      double nx, ny;
      EdgeDirection(DiskDistance, x + 0.5, y + 0.5, &nx, &ny);
      const double depth = -DiskDistance(x + 0.5, y + 0.5);
      s = Lighten(s, 0.65 * Bevel(nx, ny, depth, 4.0));
      if (depth < 1.0) s = Lighten(s, -0.18);
      if (depth >= 6.0 && depth < 8.0) s = Lighten(s, -0.45 * Bevel(nx, ny, depth - 6.0, 2.0));
      // The moulded track the shutter slides along, and the write-protect window.
      s = Lighten(s, RecessLight(kShutterTrack, 3.0, x, y, 3.0) * 0.6);
      if (kShutterTrack.Contains(x, y)) s = Lighten(s, -0.12);
      s = Lighten(s, RecessLight(kWriteProtectHole, 1.0, x, y, 2.5) * 0.9);
      p.Set(x, y, s);
    }
  }
  // The insertion arrow moulded into the lower left corner.
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) {
      if (std::abs(x - 6) > (12 - y) / 2) continue;
      const int px = 246 + x, py = 368 + y;
      const bool rim = std::abs(x - 6) == (12 - y) / 2 || y == 12;
      p.Set(px, py, Lighten(p.Get(px, py), rim ? 0.22 : -0.18));
    }
  }
}

void PaintLabel(Painter& p, const GlyphFont& font) {
  // A soft shadow on the plastic below and right of the label.
  for (int y = kBanner.y0; y <= kLabel.y1 + 2; ++y)
    for (int x = kLabel.x1 + 1; x <= kLabel.x1 + 2; ++x)
      if (InDisk(x, y)) p.Set(x, y, Lighten(p.Get(x, y), x == kLabel.x1 + 1 ? -0.35 : -0.15));
  for (int x = kLabel.x0 + 1; x <= kLabel.x1 + 2; ++x)
    for (int y = kLabel.y1 + 1; y <= kLabel.y1 + 2; ++y)
      p.Set(x, y, Lighten(p.Get(x, y), y == kLabel.y1 + 1 ? -0.35 : -0.15));

  for (int y = kLabel.y0; y <= kLabel.y1; ++y)
    p.Set(kLabel.x0 - 1, y, Lighten(p.Get(kLabel.x0 - 1, y), 0.25));
  p.Fill(kLabel, kLabelGrey);
  for (int row : kRuledRows) p.Fill({kLabel.x0 + 6, row, kLabel.x1 - 6, row + 2}, kRuleRed);

  // The banner line: a white band in a red frame, with dark red lettering.
  p.Fill(kBanner, kFrameRed);
  p.Fill({kBanner.x0 + 2, kBanner.y0 + 2, kBanner.x1 - 2, kBanner.y1 - 2}, kWhite);
  const std::string title = "DOUBLE DENSITY";
  int width = 0;
  std::vector<Glyph> glyphs;
  for (char c : title) {
    glyphs.push_back(c == ' ' ? Glyph(6, 14) : TitleGlyph(font, c));
    width += glyphs.back().RightmostInk() + 3;
  }
  width -= 2;
  int x = 390 - width / 2;
  for (const Glyph& g : glyphs) {
    p.Glyphs(g, x, kBanner.y0 + 3, kLetterRed);
    x += (g.Empty() ? g.width : g.RightmostInk() + 1) + 2;
  }
}

// ---- The shutter and its landscape ------------------------------------------

void PaintLandscape(Painter& p, const Box& w) {
  const int width = w.x1 - w.x0 + 1, height = w.y1 - w.y0 + 1;
  const double horizon = height * 0.62;
  const double sunX = width * 0.66, sunY = horizon - 22;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Evening sky: deep blue overhead, warm near the horizon, a low sun.
      const double t = y / horizon;
      Shade s = Mix({40, 70, 160}, {250, 170, 110}, SmoothStep(0.15, 1.0, t));
      const double sun = std::hypot(x - sunX, y - sunY);
      s = Mix(s, {255, 235, 150}, std::exp(-sun * sun / 260.0) * 0.7);
      if (sun < 6.5) s = {255, 244, 190};
      // Thin evening clouds.
      const double cloud =
          std::exp(-std::pow((y - horizon * 0.28 - 2 * std::sin(x * 0.15)) / 2.2, 2)) *
          SmoothStep(0.35, 0.75, Streak(x / 7.0, 1, 31));
      s = Mix(s, {255, 200, 190}, 0.55 * cloud);
      // Two ranges of mountains, the farther one paler.
      const double far = horizon - 14 - 7 * std::sin(x * 0.19 + 0.6) -
                         5 * std::sin(x * 0.47 + 2.0) - 3 * std::abs(std::sin(x * 0.9));
      const double nearLine =
          horizon - 4 - 8 * std::max(0.0, std::sin(x * 0.11 - 0.9)) - 3 * std::sin(x * 0.37 + 1.3);
      if (y >= far) s = Mix({150, 120, 170}, {120, 96, 150}, (y - far) / 20.0);
      if (y >= nearLine) s = Mix({74, 70, 120}, {60, 58, 100}, (y - nearLine) / 12.0);
      // A meadow.
      if (y >= horizon) {
        const double d = (y - horizon) / (height - horizon);
        s = Mix({70, 150, 60}, {30, 95, 35}, d);
        s = Lighten(s, 0.08 * (Hash(x, y, 3) - 0.5));
        // A lake that mirrors the sky, with the sun's glitter on it.
        const double lake =
            std::pow((x - width * 0.56) / 20.0, 2) + std::pow((y - horizon - 9) / 5.0, 2);
        if (lake < 1) {
          s = Mix({250, 180, 120}, {90, 120, 190}, std::min(1.0, (y - horizon) / 14.0));
          if (std::abs(x - sunX) < 3.5 - (y - horizon) * 0.2 && y % 2 == 0) s = {255, 232, 170};
        }
      }
      // A fir tree in front.
      const double treeX = width * 0.15, treeTop = horizon - 6, treeBottom = horizon + 16;
      if (y >= treeTop && y <= treeBottom && std::abs(x - treeX) <= (y - treeTop) * 0.28 + 0.4)
        s = Mix({20, 70, 40}, {14, 50, 28}, (y - treeTop) / (treeBottom - treeTop));
      if (y > treeBottom && y <= treeBottom + 3 && std::abs(x - treeX) < 1.2) s = {70, 45, 30};
      p.Set(w.x0 + x, w.y0 + y, s);
    }
  }
}

void PaintShutter(Painter& p) {
  for (int y = kShutter.y0; y <= kShutter.y1; ++y) {
    for (int x = kShutter.x0; x <= kShutter.x1; ++x) {
      if (kNotch.Contains(x, y)) continue;
      const double v = double(y - kShutter.y0) / (kShutter.y1 - kShutter.y0);
      // Brushed metal: fine horizontal streaks over a soft vertical sheen.
      const double streak = 0.6 * Streak(x / 9.0, y, 11) + 0.4 * Streak(x / 2.5, y, 12);
      const double u = double(x - kShutter.x0) / (kShutter.x1 - kShutter.x0);
      double level = 172 + 40 * std::exp(-std::pow((v - 0.20) / 0.20, 2)) - 18 * v - 14 * u;
      level += 18 * (streak - 0.5) + 6 * (Hash(x, y, 13) - 0.5);
      // A pressed fold along the top of the shutter.
      if (y == kShutter.y0 + 5) level += 30;
      if (y == kShutter.y0 + 6) level -= 38;
      Shade s{level, level + 2, level + 7};
      // Pressed edges: a light top and left, a dark right and bottom.
      auto d = [](double px, double py) { return BoxDistance(kShutter, 2.0, px, py); };
      double nx, ny;
      EdgeDirection(d, x + 0.5, y + 0.5, &nx, &ny);
      s = Lighten(s, 0.6 * Bevel(nx, ny, -d(x + 0.5, y + 0.5), 2.0));
      // The pressed rim around the window.
      s = Lighten(s, RecessLight(kShutterWindow, 3.0, x, y, 3.0) * 0.8);
      p.Set(x, y, s);
    }
  }
  // The small spring slot at the shutter's top left.
  p.Fill({kShutter.x0 + 10, kShutter.y0 + 12, kShutter.x0 + 24, kShutter.y0 + 15}, Rgb(70, 72, 78));
  p.Fill({kShutter.x0 + 10, kShutter.y0 + 16, kShutter.x0 + 24, kShutter.y0 + 16},
         Rgb(222, 224, 230));

  PaintLandscape(p, kShutterWindow);
  // The window's rounded corners and its dark inner edge.
  for (int y = kShutterWindow.y0; y <= kShutterWindow.y1; ++y)
    for (int x = kShutterWindow.x0; x <= kShutterWindow.x1; ++x) {
      const double d = BoxDistance(kShutterWindow, 3.0, x + 0.5, y + 0.5);
      if (d > 0) {
        p.Set(x, y, Shade{120, 122, 128});
      } else if (d > -1.0) {
        p.Set(x, y, Lighten(p.Get(x, y), -0.55));
      }
    }
}

// ---- The monitors ---------------------------------------------------------

void PaintMonitor(Painter& p, int x0, int y0) {
  const Box body{x0, y0, x0 + 159, y0 + 159};
  const Box screen{x0 + 8, y0 + 13, x0 + 143, y0 + 151};
  const Box bezel{screen.x0 - 4, screen.y0 - 4, screen.x1 + 4, screen.y1 + 4};
  auto bodyDistance = [&](double px, double py) { return BoxDistance(body, 5.0, px, py); };
  for (int y = body.y0; y <= body.y1; ++y) {
    for (int x = body.x0; x <= body.x1; ++x) {
      const double dist = bodyDistance(x + 0.5, y + 0.5);
      if (dist >= 0) continue;
      const double v = double(y - body.y0) / 159.0;
      Shade s = Lighten(Shade{188, 188, 192}, 0.10 - 0.22 * v);
      s = Lighten(s, 0.03 * (Hash(x, y, 21) - 0.5));
      double nx, ny;
      EdgeDirection(bodyDistance, x + 0.5, y + 0.5, &nx, &ny);
      s = Lighten(s, 0.6 * Bevel(nx, ny, -dist, 3.0));
      // The seam between the front frame and the cabinet behind it.
      if (-dist >= 3.0 && -dist < 4.0) s = Lighten(s, -0.22);
      if (-dist >= 4.0 && -dist < 5.0) s = Lighten(s, 0.25 * Bevel(nx, ny, 0, 1.0));
      // The sloping surround of the tube.
      if (bezel.Contains(x, y)) {
        const int fromLeft = x - bezel.x0, fromTop = y - bezel.y0;
        const int fromRight = bezel.x1 - x, fromBottom = bezel.y1 - y;
        const int nearest = std::min({fromLeft, fromTop, fromRight, fromBottom});
        double light = 0;
        if (nearest == fromTop)
          light = -0.45;
        else if (nearest == fromLeft)
          light = -0.30;
        else if (nearest == fromBottom)
          light = 0.30;
        else
          light = 0.12;
        s = Lighten(Shade{150, 150, 156}, light * (1 - nearest * 0.15));
      }
      p.Set(x, y, s);
    }
  }
  p.Fill(screen, kBlack);
  // The maker's badge above the screen.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 22; ++x) {
      const bool rim = y == 0 || x == 0;
      const bool shade = y == 2 || x == 21;
      p.Set(x0 + 61 + x, y0 + 5 + y,
            rim     ? Shade{120, 120, 126}
            : shade ? Shade{226, 226, 230}
                    : Shade{92, 96, 112});
    }
  for (int x = 3; x < 19; x += 3) p.Set(x0 + 61 + x, y0 + 6, Shade{190, 194, 210});
  // Controls on the right: two knobs, a power lamp, and vent slots.
  const int cx = x0 + 153;
  for (int i = 0; i < 5; ++i)
    p.Fill({cx - 4, y0 + 20 + 5 * i, cx + 3, y0 + 21 + 5 * i}, Rgb(110, 110, 116));
  for (int knob = 0; knob < 2; ++knob) {
    const int ky = y0 + 96 + 16 * knob;
    for (int y = -4; y <= 4; ++y)
      for (int x = -4; x <= 4; ++x) {
        const double r = std::hypot(x, y);
        if (r > 4.3) continue;
        const double light = -0.25 * (x + y) / 4.3;
        p.Set(cx + x, ky + y, Lighten(Shade{96, 96, 102}, r > 3.4 ? -0.4 : light));
      }
  }
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x)
      if (x * x + y * y <= 5)
        p.Set(cx + x, y0 + 142 + y, x + y < -1 ? Shade{190, 255, 190} : Shade{40, 210, 70});
}

// ---- The captions -----------------------------------------------------------

// A small capital: the title glyph shrunk to 10 rows, each pixel inked where
// most of the area it covers is ink.
Glyph CaptionGlyph(const GlyphFont& font, char c) {
  const Glyph big = TitleGlyph(font, c);
  const int width = static_cast<int>(std::lround((big.RightmostInk() + 1) * 10.0 / 14.0));
  Glyph small(width, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < width; ++x) {
      double ink = 0, area = 0;
      for (int sy = 0; sy < 14; ++sy)
        for (int sx = 0; sx < big.width; ++sx) {
          const double ox =
              std::max(0.0, std::min((x + 1) * 1.4, sx + 1.0) - std::max(x * 1.4, double(sx)));
          const double oy =
              std::max(0.0, std::min((y + 1) * 1.4, sy + 1.0) - std::max(y * 1.4, double(sy)));
          area += ox * oy;
          ink += ox * oy * big.At(sx, sy);
        }
      small.Set(x, y, area > 0 && ink / area >= 0.45);
    }
  const int left = std::max(0, small.LeftmostInk());
  return CropGlyph(small, left, 0, small.RightmostInk() + 1 - left, 10);
}

// Letters the caption across exactly the columns x0 to x1, spreading the
// spare columns evenly over the gaps between characters.
bool PaintCaption(Painter& p, const GlyphFont& font, const std::string& text, const Box& box,
                  std::string* error) {
  std::vector<Glyph> glyphs;
  int inked = 0;
  for (char c : text) {
    if (c == ' ') {
      glyphs.push_back(Glyph(3, 10));
    } else {
      if (!font.count(c)) {
        *error = std::string("caption: no glyph for '") + c + "'";
        return false;
      }
      glyphs.push_back(CaptionGlyph(font, c));
    }
    inked += glyphs.back().width;
  }
  const int gaps = static_cast<int>(glyphs.size()) - 1;
  const int spare = box.x1 - box.x0 + 1 - inked;
  if (gaps <= 0 || spare < gaps) {
    *error = "caption \"" + text + "\" does not fit its box";
    return false;
  }
  int x = box.x0;
  for (int i = 0; i <= gaps; ++i) {
    p.Glyphs(glyphs[i], x, box.y0, kLetterRed);
    x += glyphs[i].width + (spare * (i + 1) / gaps - spare * i / gaps);
  }
  return true;
}

}  // namespace

bool MakeLauncherPicture(const GlyphFont& font, Picture* out, std::string* error) {
  *out = Picture(kWidth, kHeight, 24, {}, kMagenta);
  Painter p(out);
  PaintPlastic(p);
  PaintLabel(p, font);
  PaintShutter(p);
  PaintMonitor(p, 56, 245);
  PaintMonitor(p, 568, 245);
  return PaintCaption(p, font, "F1: FULL SCREEN", {50, 227, 219, 236}, error) &&
         PaintCaption(p, font, "F2: WINDOWED", {573, 229, 721, 238}, error);
}
