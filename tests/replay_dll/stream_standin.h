// The native stand-in for the replay library's DirectSound stream (dsound_stream.h): a
// thread that asks the library for 441 frames every 10 ms and drops them, as the real
// stream keeps its ring topped up. For the tests, it can also get stuck like a thread
// caught in a sound driver.
#pragma once

// While held, every stand-in thread stops before its next block and ignores requests to
// stop; once released, each renders that block, then sees any stop. Holding returns
// when every running thread has stopped so.
void StandInHold(bool on);

// How many stand-in threads have not yet ended.
int StandInThreadsRunning();
