#pragma once
#include "asset_files.h"

// The level meters' colour ramp, 5 x 112, 24-bit: red at the top, through
// yellow, green and cyan to a light sky blue at the bottom.
Picture MakeLevelGradientPicture();

// The three bar pictures, 4-bit, one colour per row.
Picture MakeRedBarPicture();    // 14 x 41
Picture MakeGreenBarPicture();  // 26 x 40
Picture MakeBlueBarPicture();   // 6 x 40
