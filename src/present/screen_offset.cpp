/*
 * Defines the shared picture offset, 0 until something assigns it.
 */
#include "present/screen_offset.h"

int ScreenYOffset = 0;
