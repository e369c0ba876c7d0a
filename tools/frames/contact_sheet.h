#pragma once
#include <vector>

#include "pixels/canvas.h"

// A contact sheet: half-size thumbnails of chosen frames in a grid, each with
// its frame number lettered beneath it in the demo's 16x16 font (image 10).
class ContactSheet {
 public:
  ContactSheet(int count, int frameWidth, int frameHeight);
  // Adds the next thumbnail, made from the frame's picture.
  void Add(int frameNumber, Canvas frame);
  Canvas View();

 private:
  void Letter(const char* text, int x, int y);

  int columns_, frameWidth_, frameHeight_, added_ = 0;
  int width_, height_;
  std::vector<Colour> pixels_;
};
