#pragma once
#include <string>

#include "asset_files.h"
#include "glyph_font.h"

// The launcher picture, 798 x 405, 24-bit: a blue 3.5-inch floppy disk with
// its label and metal shutter between two grey monitors, each with a caption
// above it, all on a magenta background that the launcher window cuts away.
// The lettering uses the system font. Returns false and fills error when a
// glyph is missing.
bool MakeLauncherPicture(const GlyphFont& system, Picture* out, std::string* error);
