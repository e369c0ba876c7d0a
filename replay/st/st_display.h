// The display-enable signal of a 50 Hz PAL low-resolution screen, which drives the
// MFP's timer B input: 512 CPU cycles a line, 200 visible lines from line 63, each
// visible from cycle 56 to cycle 376 of its line. Times are CPU cycles since the start
// of the frame (the vertical blank).
#pragma once

namespace sndh {

inline constexpr double kStLineCycles = 512;
inline constexpr int kStFirstVisibleLine = 63;
inline constexpr int kStVisibleLines = 200;
inline constexpr double kStDisplayOn = 56, kStDisplayOff = 376;

bool StDisplayEnable(double frame_cycle);

// The frame cycle of the next change of display enable after `frame_cycle`.
double StDisplayNextEdge(double frame_cycle);

}  // namespace sndh
