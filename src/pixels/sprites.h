#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixels/canvas.h"

// Numbered sprites: pixels with a transparency bit each, a transparent colour,
// a source rectangle, a display size and an optional four-corner transform.
// Sprites are shown on the screen's back buffer (platform/screen.h).

constexpr int kMaxSprites = 1024;

struct SpriteCorner {
  float x = 0;
  float y = 0;
};

struct Sprite {
  int width = 0;  // own size, as made or loaded
  int height = 0;
  std::vector<Colour> pixels;                  // width * height
  std::vector<std::uint8_t> opaque;            // 1 where the pixel is shown, 0 where transparent
  Colour transparent = 0;                      // black unless set
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // source rectangle
  int displayW = 0, displayH = 0;              // display size
  bool transformed = false;
  SpriteCorner corners[4];  // top-left, top-right, bottom-right, bottom-left of the source
  bool drawing = false;     // opened for drawing

  bool Exists() const { return width > 0 && height > 0; }
};

bool CreateSprite(int number, int width, int height);  // black, all transparent
bool LoadSpriteFromBmp(int number, const std::uint8_t* data, std::size_t size);
void SetSpriteTransparentColour(int number, Colour colour);
// Opens the sprite's pixels for 2D drawing; transparency is decided when the
// drawing closes: pixels equal to the transparent colour become transparent.
Canvas OpenSpriteDrawing(int number);
void CloseSpriteDrawing(int number);
bool CopySprite(int source, int target);
void ClipSprite(int number, int x, int y, int w, int h);
void ZoomSprite(int number, int w, int h);
void TransformSprite(int number, const SpriteCorner corners[4]);
int SpriteDisplayWidth(int number);
int SpriteDisplayHeight(int number);
int SpriteWidth(int number);   // own width, 0 when no sprite
int SpriteHeight(int number);  // own height, 0 when no sprite
void FreeSprite(int number);
void FreeAllSprites();
Sprite* FindSprite(int number);
// A number that holds no sprite yet, for objects kept by handle; -1 when all are used.
int FreeSpriteNumber();

// Shows a sprite on target at (x, y): nearest-neighbour sampling, transparent
// pixels leave the target unchanged; both triangle windings are drawn.
void DisplaySprite(Canvas target, int number, int x, int y);
// As DisplaySprite, but each opaque pixel is painted in the flat colour and
// blended: colour * a + screen * (1 - a), a = intensity / 255.
void DisplaySpriteTinted(Canvas target, int number, int x, int y, int intensity, Colour colour);
