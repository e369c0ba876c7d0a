#pragma once

// The depacker imitation's five sprites (the work canvas and four title lines),
// made on the first frame under free numbers and reused on every later one.
struct DepackerSprites {
  bool made = false;
  int work = -1;
  int titles[4] = {-1, -1, -1, -1};
};

void RunDepackerImitation();
int PlayDriveSound();
int PlayClicks(int count, int pauseMs);
int DrawDepackerFrame(DepackerSprites& sprites, int style, int width, int height);
