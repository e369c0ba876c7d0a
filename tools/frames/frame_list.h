#pragma once
#include <string>
#include <vector>

// Parses a list of frame numbers such as "1,200,1000" or "1-360/3": numbers,
// ranges A-B and ranges with a step A-B/S, separated by commas. Frames count
// from 1. The result is sorted and free of repeats. Returns false and fills
// error on anything else (an empty item, 0, a range that runs backwards, a
// step of 0, a number above kMaxFrameNumber).
inline constexpr int kMaxFrameNumber = 1000000;
bool ParseFrameList(const std::string& text, std::vector<int>* frames, std::string* error);
