/*
 * Defines the ScreenYOffset declared in screen/screen_setup.h, starting at 0.
 */
#include "screen/screen_setup.h"

int ScreenYOffset = 0;
