/*
 * Every function here does nothing; those returning int give 0.
 */
#include "screen/depacker.h"

void RunDepackerImitation() {}
int PlayDriveSound() { return 0; }
int PlayClicks(int, int) { return 0; }
int DrawDepackerFrame(int, int, int) { return 0; }
