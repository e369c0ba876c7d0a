// The pixel work of one demo frame, piece by piece and as a whole. The frame's
// budget on one core is 2 ms of the 16.7 ms at 60 frames per second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "pixels/drawing_helpers.h"
#include "pixels/images.h"
#include "pixels/screen.h"
#include "pixels/sprites.h"

namespace {

// A big-font cell: a white block letter on black, 64 x 70.
void MakeLetterCell(int number) {
  CreateImage(number, 64, 70);
  const Canvas c = ImageCanvas(number);
  FillRect(c, 8, 6, 48, 58, kWhite);
  FillRect(c, 22, 20, 20, 14, kBlack);
  FillRect(c, 22, 46, 34, 18, kBlack);
}

// The tube texture: rows of glyph-like dashes, 16 rows of text in every 26.
void MakeTubeTexture(int number) {
  CreateSprite(number, 640, 720);
  const Canvas c = OpenSpriteDrawing(number);
  for (int y = 0; y + 16 <= 720; y += 26)
    for (int x = 0; x < 640; x += 16) {
      FillRect(c, x + 2, y + 2, 10, 2, kWhite);
      FillRect(c, x + 2, y + 2, 2, 12, kWhite);
      FillRect(c, x + 2, y + 12, 10, 2, kWhite);
    }
  CloseSpriteDrawing(number);
}

void FlipVertically(int number) {
  const float w = static_cast<float>(SpriteDisplayWidth(number));
  const float h = static_cast<float>(SpriteDisplayHeight(number));
  const SpriteCorner corners[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  TransformSprite(number, corners);
}

void BM_ResizeEnlarge64x70To320x320(benchmark::State& state) {
  MakeLetterCell(102);
  for (auto _ : state) {
    CopyImageRect(103, 102, 0, 0, 64, 70);
    ResizeImage(103, 320, 320);
    benchmark::DoNotOptimize(FindImage(103)->pixels.data());
  }
  FreeAllImages();
}
BENCHMARK(BM_ResizeEnlarge64x70To320x320)->Unit(benchmark::kMicrosecond);

void BM_ResizeShrink946x14To676x10(benchmark::State& state) {
  CreateImage(30, 946, 14);
  FillRect(ImageCanvas(30), 0, 0, 946, 14, Rgb(231, 231, 231));
  for (int x = 0; x < 944; x += 16) FillRect(ImageCanvas(30), x, 2, 9, 11, Rgb(132, 0, 0));
  for (auto _ : state) {
    CopyImageRect(20, 30, 0, 0, 946, 14);
    ResizeImage(20, 676, 10);
    benchmark::DoNotOptimize(FindImage(20)->pixels.data());
  }
  FreeAllImages();
}
BENCHMARK(BM_ResizeShrink946x14To676x10)->Unit(benchmark::kMicrosecond);

void BM_RingTinted640x32(benchmark::State& state) {
  const bool flipped = state.range(0) != 0;
  CreateScreenBuffer(640, 480);
  MakeTubeTexture(26);
  for (auto _ : state) {
    ClipSprite(26, 0, 130, 640, 26);
    ZoomSprite(26, 640, 32);
    if (flipped) FlipVertically(26);
    DisplaySpriteOnScreenTinted(26, 0, 200, 192, Rgb(0, 0, 250));
    benchmark::DoNotOptimize(TheScreen().pixels.data());
  }
  FreeAllSprites();
  ReleaseScreenBuffer();
}
BENCHMARK(BM_RingTinted640x32)->Arg(0)->Arg(1)->ArgName("flipped")->Unit(benchmark::kMicrosecond);

void BM_ClearAndKeyedBlit640x320(benchmark::State& state) {
  CreateScreenBuffer(640, 480);
  CreateImage(100, 640, 320);
  for (int x = 0; x < 640; x += 320)
    FillRect(ImageCanvas(100), x + 40, 0, 240, 320, Rgb(224, 32, 128));
  for (auto _ : state) {
    ClearScreen(kBlack);
    BlitColorKeyed(ScreenCanvas(), 100, 0, 64, kBlack);
    benchmark::DoNotOptimize(TheScreen().pixels.data());
  }
  FreeAllImages();
  ReleaseScreenBuffer();
}
BENCHMARK(BM_ClearAndKeyedBlit640x320)->Unit(benchmark::kMicrosecond);

// Everything a frame of the demo does with pixels, in the frame's order.
void BM_WholeFrame(benchmark::State& state) {
  CreateScreenBuffer(640, 480);
  for (int n = 200; n <= 202; ++n) {
    CreateSprite(n, 14, 41);
    FillRect(OpenSpriteDrawing(n), 0, 1, 14, 40, Rgb(60 * (n - 199), 0, 0));
    CloseSpriteDrawing(n);
    ZoomSprite(n, 640, 40);
  }
  MakeTubeTexture(26);
  CreateImage(16, 640, 16);
  FillRect(ImageCanvas(16), 0, 4, 640, 4, kWhite);
  CreateImage(101, 640, 400);
  CreateImage(1, 64, 800);
  const Colour gradient[3] = {Rgb(255, 0, 0), Rgb(255, 255, 0), Rgb(255, 0, 0)};
  FillVerticalGradient(101, 3, gradient);
  FillVerticalGradient(1, 3, gradient);
  MakeLetterCell(102);
  CreateImage(100, 640, 320);
  CreateImage(200, 64, 800);
  const int ringHeights[16] = {6, 12, 18, 22, 26, 30, 32, 32, 32, 30, 26, 22, 18, 12, 6, 0};
  const int sliceHeights[8] = {20, 50, 80, 96, 96, 80, 50, 14};

  for (auto _ : state) {
    ClearScreen(kBlack);
    // The strip into the tube texture.
    const Canvas texture = OpenSpriteDrawing(26);
    for (int j = 0; j < 31; ++j) DrawImage(texture, 16, 0, 26 * j);
    CloseSpriteDrawing(26);
    // Bars behind, back rings.
    DisplaySpriteOnScreen(200, 0, 100);
    DisplaySpriteOnScreen(202, 0, 200);
    CopySprite(26, 27);
    int row = 0;
    for (int i = 1; i <= 15; ++i) {
      ClipSprite(27, 0, 20 + 26 * i, 640, 26);
      ZoomSprite(27, 640, ringHeights[i - 1]);
      FlipVertically(27);
      DisplaySpriteOnScreenTinted(27, 0, row + 60, 192, Rgb(0, 0, ringHeights[i - 1] * 8));
      row += ringHeights[i - 1];
    }
    // The big letters: gradient into the band, three enlarged cells, band onto the screen.
    DrawImage(ImageCanvas(100), 101, 0, -37);
    for (int i = 0; i < 4; ++i) {
      CopyImageRect(103, 102, 0, 0, 64, 70);
      ResizeImage(103, 320, 320);
      BlitColorKeyed(ImageCanvas(100), 103, -100 + 320 * i, 0, kWhite);
    }
    BlitColorKeyed(ScreenCanvas(), 100, 0, 64, kBlack);
    FreeImage(103);
    // Front rings, bars in front.
    row = 0;
    for (int i = 1; i <= 16; ++i) {
      ClipSprite(26, 0, 20 + 26 * i, 640, 26);
      ZoomSprite(26, 640, ringHeights[i - 1]);
      DisplaySpriteOnScreenTinted(26, 0, row + 60, 255, Rgb(200, 200, 200));
      row += ringHeights[i - 1];
    }
    DisplaySpriteOnScreen(201, 0, 300);
    // Scrollines: the column, its eight slices squeezed and blitted four times.
    DrawImage(ImageCanvas(200), 1, 0, 0);
    for (int i = 1; i <= 10; ++i) {
      CopyImageRect(103, 102, 0, 0, 64, 70);
      BlitColorKeyed(ImageCanvas(200), 103, 0, 70 * i - 50, kWhite);
    }
    row = 0;
    for (int j = 0; j < 8; ++j) {
      CopyImageRect(201, 200, 0, 70 * j, 64, 70);
      ResizeImage(201, 64, sliceHeights[j]);
      for (int x : {92, 220, 348, 476}) BlitColorKeyed(ScreenCanvas(), 201, x, row, kBlack);
      row += sliceHeights[j];
    }
    benchmark::DoNotOptimize(TheScreen().pixels.data());
  }
  // The frame's time as a share of the 2 ms budget (printed with a seconds unit).
  state.counters["of_2ms"] = benchmark::Counter(
      2e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  FreeAllSprites();
  FreeAllImages();
  ReleaseScreenBuffer();
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
