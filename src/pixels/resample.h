#pragma once
#include "pixels/canvas.h"

// The smoothing stretch behind ResizeImage and StretchSmooth. The source is
// scaled to a fullWidth x fullHeight picture, of which only the window starting
// at (fromX, fromY) with the output canvas's size is computed and written.
// Each axis averages the source area under a target pixel where it shrinks and
// interpolates linearly between pixel centres where it enlarges; the weights
// of every target pixel sum exactly to one, so a uniform area keeps its colour.
void ResampleSmooth(Canvas source, int fullWidth, int fullHeight, int fromX, int fromY,
                    Canvas output);
