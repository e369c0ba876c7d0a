#include "platform/canvas.h"

ClipResult ClipRect(int, int, int, int, int, int) { return ClipResult{0, 0, 0, 0, 0, 0}; }
void FillRect(Canvas, int, int, int, int, Colour) {}
void DrawCanvas(Canvas, Canvas, int, int) {}
