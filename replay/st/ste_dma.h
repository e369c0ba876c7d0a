// The STE's DMA sound: frames of signed 8-bit samples fetched from RAM at 6258, 12517,
// 25033 or 50066 Hz, mono or stereo (left, right byte pairs), played once or looped.
// Registers, at $FF8900 + n: 01 control (bit 0 play, bit 1 loop), 03/05/07 frame start,
// 09/0B/0D frame counter (read only), 0F/11/13 frame end, 21 mode (bits 1-0 rate,
// bit 7 mono). Time is counted in CPU cycles.
//
// Frame start and end are taken when a frame begins: writing them during play sets the
// next frame (the way loops are chained). The sound-active line is high while a frame
// plays; at the end of a frame it falls (and, when looping, rises again at once).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sndh {

inline constexpr double kSteDmaRateHz[4] = {6258, 12517, 25033, 50066};

struct SteDma {
  uint8_t control = 0;                                   // bit 0 play, bit 1 loop
  uint8_t mode = 0;                                      // bits 1-0 rate, bit 7 mono
  uint32_t start_reg = 0, end_reg = 0;                   // as written
  uint32_t frame_start = 0, frame_end = 0, address = 0;  // the frame being played
  double next_fetch = 0;                                 // CPU cycle of the next sample
  double cpu_hz = 8010613.0;
  int8_t left = 0, right = 0;  // the samples on the DAC now
  uint64_t frame_ends = 0;     // every frame end since reset
};

// Told of each sample the DAC takes, with its CPU cycle.
using SteDmaSampleSink = void (*)(void* user, uint64_t cycle, int8_t left, int8_t right);

void SteDmaReset(SteDma& dma, double cpu_hz);

// Register access by offset from $FF8900 (byte registers at odd offsets).
uint8_t SteDmaRead(const SteDma& dma, uint32_t offset);
void SteDmaWrite(SteDma& dma, uint32_t offset, uint8_t value, double now);

bool SteDmaPlaying(const SteDma& dma);
double SteDmaCyclesPerSample(const SteDma& dma);

// Fetches every sample due at or before `now` from `ram` (bytes beyond `ram_size` read
// as 0), telling `sink` of each one. Returns the number of frames that ended; playback
// stops at the end of a frame unless the loop bit is set.
int SteDmaAdvance(SteDma& dma, const uint8_t* ram, size_t ram_size, double now,
                  SteDmaSampleSink sink, void* user);

}  // namespace sndh
