#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixels/canvas.h"

// Numbered 24-bit images. Numbers run from 0 to kMaxImages - 1; making an image
// under a number that holds one replaces it. Slots are fixed and each thread builds
// in a buffer of its own, so two threads may work on images of different numbers at
// the same time (a copy works on both its numbers). FreeAllImages works on every number.

constexpr int kMaxImages = 1024;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;  // width * height, row 0 at the top, top byte 0

  bool Exists() const { return width > 0 && height > 0; }
  Canvas View() { return Canvas{pixels.data(), width, height, width}; }
};

// Each returns false (and leaves no image under the number) when it cannot make one.
bool CreateImage(int number, int width, int height);  // black
bool LoadImageFromBmp(int number, const std::uint8_t* data, std::size_t size);
// Copies the rectangle (x, y, w, h) of image source into a new image target of
// size w x h; parts outside the source stay black.
bool CopyImageRect(int target, int source, int x, int y, int w, int h);
// Resizes in place with a smoothing filter: area averaging where it shrinks,
// smooth interpolation where it enlarges; a uniform area keeps its colour exactly.
bool ResizeImage(int number, int width, int height);
void FreeImage(int number);
void FreeAllImages();

Image* FindImage(int number);  // null when the number holds no image
int ImageWidth(int number);    // 0 when no image
int ImageHeight(int number);
// The image's pixels as a drawing target (an invalid canvas when no image). The
// canvas stays valid until the image under that number is replaced, resized or freed.
Canvas ImageCanvas(int number);

// Draws image number opaque onto target at (x, y), clipped.
void DrawImage(Canvas target, int number, int x, int y);

// The smoothing stretch on raw canvases, for callers that stretch straight
// onto a target (the level meters): source scaled to a w x h rectangle at (x, y), clipped.
void StretchSmooth(Canvas target, int x, int y, int w, int h, Canvas source);
