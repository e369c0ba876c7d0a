/*
 * Keeps a fixed table of numbered sprites, each holding its pixels, a per-pixel opaque flag
 * derived from a transparent colour, and the display state (source rectangle, display size or four
 * corners) that the display code reads. Creating or loading a sprite resets that state and
 * recomputes the flags. Between OpenSpriteDrawing and CloseSpriteDrawing the transparency pass is
 * held back until the close, so a colour set in between takes effect then.
 */
#include "pixels/sprites.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "pixels/bmp.h"

namespace {

Sprite g_sprites[kMaxSprites];

bool ValidNumber(int number) { return number >= 0 && number < kMaxSprites; }

// Every pixel equal to the transparent colour (all 24 bits) becomes transparent,
// every other pixel opaque.
void ApplyTransparency(Sprite& sprite) {
  const Colour key = sprite.transparent & 0xFFFFFF;
  const std::size_t n = sprite.pixels.size();
  sprite.opaque.resize(n);
  const Colour* px = sprite.pixels.data();
  std::uint8_t* op = sprite.opaque.data();
  // One byte per pixel, 1 or 0, so the display code can skip a wholly transparent row with a
  // single memchr for 1.
  for (std::size_t i = 0; i < n; ++i) op[i] = (px[i] & 0xFFFFFF) != key;
}

// Shows the whole sprite at its own size, untransformed, and ends any open drawing.
void ResetDisplayState(Sprite& sprite) {
  sprite.srcX = sprite.srcY = 0;
  sprite.srcW = sprite.displayW = sprite.width;
  sprite.srcH = sprite.displayH = sprite.height;
  sprite.transformed = false;
  sprite.drawing = false;
}

void Store(int number, int width, int height, std::vector<Colour>&& pixels) {
  Sprite& sprite = g_sprites[number];
  // Clearing first also puts the transparent colour back to Sprite's default, so a reloaded number
  // keeps no old key.
  sprite = Sprite{};
  sprite.width = width;
  sprite.height = height;
  sprite.pixels = std::move(pixels);
  ResetDisplayState(sprite);
  ApplyTransparency(sprite);
}

}  // namespace

bool CreateSprite(int number, int width, int height) {
  if (!ValidNumber(number)) return false;
  // A failed create frees the slot, so the old sprite under that number never survives it.
  if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxBmpPixels) {
    FreeSprite(number);
    return false;
  }
  Store(number, width, height,
        std::vector<Colour>(static_cast<std::size_t>(width) * height, kBlack));
  return true;
}

bool LoadSpriteFromBmp(int number, const std::uint8_t* data, std::size_t size) {
  if (!ValidNumber(number)) return false;
  BmpInfo info;
  std::vector<Colour> pixels;
  if (DecodeBmp(data, size, &info, &pixels) != BmpStatus::Ok) {
    FreeSprite(number);
    return false;
  }
  Store(number, info.width, info.height, std::move(pixels));
  return true;
}

void SetSpriteTransparentColour(int number, Colour colour) {
  Sprite* sprite = FindSprite(number);
  if (sprite == nullptr) return;
  sprite->transparent = colour & 0xFFFFFF;
  // An open drawing decides its transparency when it closes.
  if (!sprite->drawing) ApplyTransparency(*sprite);
}

Canvas OpenSpriteDrawing(int number) {
  Sprite* sprite = FindSprite(number);
  if (sprite == nullptr) return Canvas{};
  sprite->drawing = true;
  return Canvas{sprite->pixels.data(), sprite->width, sprite->height, sprite->width};
}

void CloseSpriteDrawing(int number) {
  Sprite* sprite = FindSprite(number);
  if (sprite == nullptr) return;
  sprite->drawing = false;
  ApplyTransparency(*sprite);
}

bool CopySprite(int source, int target) {
  const Sprite* from = FindSprite(source);
  if (!ValidNumber(target)) return false;
  // A missing source empties the target too, matching the failure rule of the create calls.
  if (from == nullptr) {
    FreeSprite(target);
    return false;
  }
  Sprite& to = g_sprites[target];
  // Copying a sprite onto its own number only resets its display state.
  if (&to != from) {
    // Plain assignment keeps the target's storage when the sizes match, so a
    // copy made anew every frame does not allocate.
    to.width = from->width;
    to.height = from->height;
    to.pixels = from->pixels;
    to.opaque = from->opaque;
    to.transparent = from->transparent;
  }
  ResetDisplayState(to);
  return true;
}

void ClipSprite(int number, int x, int y, int w, int h) {
  Sprite* sprite = FindSprite(number);
  if (sprite == nullptr) return;
  x = std::clamp(x, 0, sprite->width);
  y = std::clamp(y, 0, sprite->height);
  // Example: width 100, x 90, w 20 gives 110 > 100, so w becomes 10. Since x was clamped into
  // 0..width the cut never goes below 0, but a negative w or h passes through and then makes
  // Display draw nothing.
  if (std::int64_t{x} + w > sprite->width) w = sprite->width - x;
  if (std::int64_t{y} + h > sprite->height) h = sprite->height - y;
  sprite->srcX = x;
  sprite->srcY = y;
  sprite->srcW = sprite->displayW = w;
  sprite->srcH = sprite->displayH = h;
  sprite->transformed = false;
}

void ZoomSprite(int number, int w, int h) {
  Sprite* sprite = FindSprite(number);
  if (sprite == nullptr) return;
  // The source rectangle stays; a zero or negative size makes the box path draw nothing.
  sprite->displayW = w;
  sprite->displayH = h;
  sprite->transformed = false;
}

void TransformSprite(int number, const SpriteCorner corners[4]) {
  Sprite* sprite = FindSprite(number);
  if (sprite == nullptr || corners == nullptr) return;
  // Corners are offsets from the display position in pixels and take the source rectangle's
  // top-left, top-right, bottom-right and bottom-left in that order.
  std::copy(corners, corners + 4, sprite->corners);
  sprite->transformed = true;
}

int SpriteDisplayWidth(int number) {
  const Sprite* sprite = FindSprite(number);
  return sprite ? sprite->displayW : 0;
}

int SpriteDisplayHeight(int number) {
  const Sprite* sprite = FindSprite(number);
  return sprite ? sprite->displayH : 0;
}

int SpriteWidth(int number) {
  const Sprite* sprite = FindSprite(number);
  return sprite ? sprite->width : 0;
}

int SpriteHeight(int number) {
  const Sprite* sprite = FindSprite(number);
  return sprite ? sprite->height : 0;
}

void FreeSprite(int number) {
  if (ValidNumber(number)) g_sprites[number] = Sprite{};
}

void FreeAllSprites() {
  for (Sprite& sprite : g_sprites) sprite = Sprite{};
}

Sprite* FindSprite(int number) {
  if (!ValidNumber(number) || !g_sprites[number].Exists()) return nullptr;
  return &g_sprites[number];
}

int FreeSpriteNumber() {
  // Handed out from the top, away from the fixed numbers the program uses.
  for (int number = kMaxSprites - 1; number >= 0; --number)
    if (!g_sprites[number].Exists()) return number;
  // -1 when every slot holds a sprite.
  return -1;
}
