#pragma once
#include <string>
#include <vector>

#include "pixels/canvas.h"

// Writes a canvas as an 8-bit RGB PNG through libpng. Returns false and fills
// error when the file cannot be written.
bool WritePng(const std::string& path, Canvas canvas, std::string* error = nullptr);

// Reads an 8-bit RGB or RGBA PNG into pixels (width * height, row 0 at the top).
bool ReadPng(const std::string& path, std::vector<Colour>* pixels, int* width, int* height,
             std::string* error = nullptr);
