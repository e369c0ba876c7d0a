#include "pixels/key_runs.h"

std::vector<RunRect> ScanKeyRuns(Canvas picture, Colour key) {
  std::vector<RunRect> runs;
  if (!picture.Valid()) return runs;
  for (int y = 0; y < picture.height; ++y) {
    const Colour* row = picture.Row(y);
    int x = 0;
    while (x < picture.width) {
      if (row[x] != key) {
        ++x;
        continue;
      }
      const int start = x;
      // A run stops at the row's end: the next row's first pixel is never looked at.
      while (x < picture.width && row[x] == key) ++x;
      runs.push_back(RunRect{start, y, x, y + 1});
    }
  }
  return runs;
}
