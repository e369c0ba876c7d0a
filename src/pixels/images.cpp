#include "pixels/images.h"

#include <cstdint>
#include <utility>

#include "pixels/bmp.h"
#include "pixels/resample.h"

namespace {

// Fixed slots: an image's storage never moves when another number changes.
Image g_images[kMaxImages];

// The same cap as for decoded pictures: no caller needs more, and a wild size
// must not ask for gigabytes.
constexpr std::int64_t kMaxImagePixels = kMaxBmpPixels;

bool ValidNumber(int number) { return number >= 0 && number < kMaxImages; }

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && std::int64_t{width} * height <= kMaxImagePixels;
}

// Pictures rebuilt every frame (the big letters) are made in this spare buffer and
// swapped in; the image's old buffer becomes the spare. Once the buffers have grown
// to the largest size asked for, remaking an image takes nothing from the heap: under
// Wine, blocks taken and given back 60 times a second spread the heap over fresh pages.
// Each thread has its own spare, so threads working on different numbers share nothing.
thread_local std::vector<Colour> t_spare;

std::vector<Colour>& Spare(std::size_t size, Colour fill) {
  t_spare.assign(size, fill);
  return t_spare;
}

// Puts a finished picture under a number, replacing whatever was there; `pixels` is
// left holding the old buffer.
void Store(int number, int width, int height, std::vector<Colour>& pixels) {
  Image& image = g_images[number];
  image.width = width;
  image.height = height;
  image.pixels.swap(pixels);
}

}  // namespace

bool CreateImage(int number, int width, int height) {
  if (!ValidNumber(number)) return false;
  if (!ValidSize(width, height)) {
    FreeImage(number);
    return false;
  }
  Store(number, width, height, Spare(static_cast<std::size_t>(width) * height, kBlack));
  return true;
}

bool LoadImageFromBmp(int number, const std::uint8_t* data, std::size_t size) {
  if (!ValidNumber(number)) return false;
  BmpInfo info;
  std::vector<Colour> pixels;
  if (DecodeBmp(data, size, &info, &pixels) != BmpStatus::Ok) {
    FreeImage(number);
    return false;
  }
  Store(number, info.width, info.height, pixels);
  return true;
}

bool CopyImageRect(int target, int source, int x, int y, int w, int h) {
  if (!ValidNumber(target)) return false;
  const Image* from = FindImage(source);
  if (from == nullptr || !ValidSize(w, h)) {
    FreeImage(target);
    return false;
  }
  // Built aside first: target and source may be the same number.
  std::vector<Colour>& pixels = Spare(static_cast<std::size_t>(w) * h, kBlack);
  const Canvas into{pixels.data(), w, h, w};
  DrawCanvas(
      into,
      Canvas{const_cast<Colour*>(from->pixels.data()), from->width, from->height, from->width}, -x,
      -y);
  Store(target, w, h, pixels);
  return true;
}

bool ResizeImage(int number, int width, int height) {
  Image* image = FindImage(number);
  if (image == nullptr || !ValidSize(width, height)) return false;
  if (width == image->width && height == image->height) return true;
  std::vector<Colour>& pixels = Spare(static_cast<std::size_t>(width) * height, Colour{});
  ResampleSmooth(image->View(), width, height, 0, 0, Canvas{pixels.data(), width, height, width});
  Store(number, width, height, pixels);
  return true;
}

void FreeImage(int number) {
  if (!ValidNumber(number)) return;
  // The slot keeps its buffer: an image freed and made again every frame (the
  // big-letter cell) then takes nothing from the heap.
  Image& image = g_images[number];
  image.width = image.height = 0;
  image.pixels.clear();
}

void FreeAllImages() {
  for (Image& image : g_images) image = Image{};
}

Image* FindImage(int number) {
  if (!ValidNumber(number) || !g_images[number].Exists()) return nullptr;
  return &g_images[number];
}

int ImageWidth(int number) {
  const Image* image = FindImage(number);
  return image ? image->width : 0;
}

int ImageHeight(int number) {
  const Image* image = FindImage(number);
  return image ? image->height : 0;
}

Canvas ImageCanvas(int number) {
  Image* image = FindImage(number);
  return image ? image->View() : Canvas{};
}

void DrawImage(Canvas target, int number, int x, int y) {
  DrawCanvas(target, ImageCanvas(number), x, y);
}

void StretchSmooth(Canvas target, int x, int y, int w, int h, Canvas source) {
  if (!target.Valid() || !source.Valid()) return;
  const ClipResult c = ClipRect(target.width, target.height, x, y, w, h);
  if (c.Empty()) return;
  // Only the visible part of the stretched picture is computed, straight onto the target.
  const Canvas window{target.Row(c.dstY) + c.dstX, c.width, c.height, target.stride};
  ResampleSmooth(source, w, h, c.srcX, c.srcY, window);
}
