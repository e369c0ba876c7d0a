#pragma once

// Every numbered image, sprite and sound of the program, with the part that owns
// it and the phase that uses it. Images and sprites have separate number spaces.
//
// Faithful: the demo reuses image numbers 10 and 11 after the launcher is gone
// (its meter canvas and gradient become the tube font and glyph); the launcher's
// images are never freed, the demo's loads simply replace them.

// Launcher phase: the picture shown in the launcher window, with the credit lines.
inline constexpr int kImageLauncherPicture = 0;
// Launcher phase, level meters (launcher/vu_meter.cpp).
inline constexpr int kImageMeterCanvas = 10;    // the left monitor, 136 x 112
inline constexpr int kImageMeterGradient = 11;  // the colour ramp, red at the top
inline constexpr int kImageMeterStrip = 12;     // the part of the ramp one bar shows
inline constexpr int kImageMeterMirror = 15;    // the right monitor
// Launcher set-up, credit lines (launcher/credit_lines.cpp).
inline constexpr int kImageTitleFont = 20;   // the title font, shrunk to 676 x 10
inline constexpr int kImageTitleGlyph = 21;  // one glyph cell (scratch)

// Demo phase (effects/).
inline constexpr int kImageScrollinesGradient = 1;  // 64 x 800 gradient
inline constexpr int kImageTubeFont = 10;           // 16 x 16 font, 993 x 16 (was the meter canvas)
inline constexpr int kImageTubeGlyph = 11;  // one 16 x 16 glyph, scratch (was the meter gradient)
inline constexpr int kImageTubeStrip = 16;  // 640 x 16 text strip
inline constexpr int kImageBigGradient = 101;       // 640 x 400 gradient
inline constexpr int kImageBigFont = 102;           // 64 x 2116 big font
inline constexpr int kImageBigCell = 103;           // one big-font cell (scratch)
inline constexpr int kImageScrollinesColumn = 200;  // 64 x 800 work column

// Demo phase sprites (effects/). The opening's five sprites take free numbers
// at run time (FreeSpriteNumber), below these.
inline constexpr int kSpriteTubeTexture = 26;
inline constexpr int kSpriteTubeBack = 27;  // per-frame copy of the texture
inline constexpr int kSpriteRedBar = 200;
inline constexpr int kSpriteGreenBar = 201;
inline constexpr int kSpriteBlueBar = 202;

// Opening sounds (opening/depacker.cpp).
inline constexpr int kSoundStepClick = 1;
inline constexpr int kSoundDrive = 2;
