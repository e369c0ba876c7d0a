/*
 * Defines the ScreenYOffset declared in screen_setup.h, starting at 0.
 */
#include "present/screen_setup.h"

int ScreenYOffset = 0;
