#pragma once
#include "pixels/canvas.h"

// Copies a whole image onto target at (x, y), leaving out every pixel equal to key; clipped.
int BlitColorKeyed(Canvas target, int image, int x, int y, Colour key);
// The same from a canvas that does not overlap the target.
void BlitCanvasColorKeyed(Canvas target, Canvas source, int x, int y, Colour key);
// Replaces an image by its left-right mirror image.
int MirrorImageHorizontally(int image);
// Paints the whole image top to bottom with a gradient through count colours.
int FillVerticalGradient(int image, int count, const Colour* colours);
