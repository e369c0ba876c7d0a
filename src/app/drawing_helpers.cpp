/*
 * Three drawing helpers that ignore their arguments and each return 0.
 */
#include "app/drawing_helpers.h"

int BlitColorKeyed(Canvas, int, int, int, Colour) { return 0; }
int MirrorImageHorizontally(int) { return 0; }
int FillVerticalGradient(int, int, const Colour*) { return 0; }
