#pragma once
#include <cstdint>

#include "pixels/canvas.h"

// Copies the screen's pixels (red in the low byte) into a locked presentation
// surface, row by row; pitch is the surface's row length in bytes. X8B8G8R8 is
// the screen's own layout, so its rows are copied as they are.

enum class SurfaceFormat { X8R8G8B8, X8B8G8R8, R5G6B5, X1R5G5B5, Unsupported };

// False (and nothing written) for an unsupported format or an invalid source.
bool CopyToSurface(Canvas source, SurfaceFormat format, std::uint8_t* surface, int pitch);
