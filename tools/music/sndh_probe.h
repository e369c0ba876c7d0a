// Plays an SNDH file's INIT, PLAY and EXIT through the replay library's C interface
// (sndh/sndh.h) and records what they write to the YM2149 and what each call costs
// (through its register and call hooks): enough to check a tune without listening to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sound chip's registers after one call, and whether R13 (which restarts
// the envelope) was written during it.
struct YmFrame {
  uint8_t regs[16] = {};
  bool shape_written = false;
};

struct SndhRun {
  bool ok = false;
  std::string error;             // why the run stopped, when !ok
  std::vector<YmFrame> frames;   // one per PLAY call
  YmFrame after_exit;            // the registers after EXIT
  uint64_t init_cycles = 0;      // 68000 clock cycles INIT took
  uint64_t max_play_cycles = 0;  // the longest PLAY call, in 68000 clock cycles
};

// Plays sub-tune `subtune` of `sndh` as the library plays it: INIT, then PLAY at the
// tune's rate `frames` times, then EXIT. A call that hangs (past the library's time
// limits) or faults ends the run with an error. The cycle counts are the calls' own
// and those of the machine's interrupt handlers that ran during them.
SndhRun RunSndh(const std::vector<uint8_t>& sndh, int subtune, int frames);

// Channel 0..2 is heard in this frame: a volume (or the envelope) and tone or
// noise.
bool YmChannelAudible(const YmFrame& frame, int channel);

// The tone period of a channel, 12 bits.
int YmTonePeriod(const YmFrame& frame, int channel);
