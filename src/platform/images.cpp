/*
 * Every image call here does nothing. Creating, loading, copying and resizing report false.
 * Lookups give null, zero sizes or a default Canvas. Drawing leaves its target unchanged.
 */
#include "platform/images.h"

bool CreateImage(int, int, int) { return false; }
bool LoadImageFromBmp(int, const std::uint8_t*, std::size_t) { return false; }
bool CopyImageRect(int, int, int, int, int, int) { return false; }
bool ResizeImage(int, int, int) { return false; }
void FreeImage(int) {}
void FreeAllImages() {}
Image* FindImage(int) { return nullptr; }
int ImageWidth(int) { return 0; }
int ImageHeight(int) { return 0; }
Canvas ImageCanvas(int) { return Canvas{}; }
void DrawImage(Canvas, int, int, int) {}
void StretchSmooth(Canvas, int, int, int, int, Canvas) {}
