/*
 * Every function here ignores its arguments: creating, loading or copying a sprite returns false,
 * sizes come back as 0, lookups give an empty canvas, null or -1, and the drawing, clipping,
 * zooming, transforming and freeing calls do nothing.
 */
#include "platform/sprites.h"

bool CreateSprite(int, int, int) { return false; }
bool LoadSpriteFromBmp(int, const std::uint8_t*, std::size_t) { return false; }
void SetSpriteTransparentColour(int, Colour) {}
Canvas OpenSpriteDrawing(int) { return Canvas{}; }
void CloseSpriteDrawing(int) {}
bool CopySprite(int, int) { return false; }
void ClipSprite(int, int, int, int, int) {}
void ZoomSprite(int, int, int) {}
void TransformSprite(int, const SpriteCorner[4]) {}
int SpriteDisplayWidth(int) { return 0; }
int SpriteDisplayHeight(int) { return 0; }
int SpriteWidth(int) { return 0; }
void FreeSprite(int) {}
void FreeAllSprites() {}
Sprite* FindSprite(int) { return nullptr; }
int FreeSpriteNumber() { return -1; }
void DisplaySprite(Canvas, int, int, int) {}
void DisplaySpriteTinted(Canvas, int, int, int, int, Colour) {}
