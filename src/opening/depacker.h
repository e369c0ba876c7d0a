#pragma once

void RunDepackerImitation();
int PlayDriveSound();
int PlayClicks(int count, int pauseMs);
int DrawDepackerFrame(int style, int width, int height);
