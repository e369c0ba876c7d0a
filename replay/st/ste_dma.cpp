/*
 * Emulates the DMA sound chip's registers and its sample fetch. Writes to the start and end bytes
 * only change start_reg and end_reg. StartFrame copies those into frame_start and frame_end when
 * play begins or a looped frame restarts, so writes made during play apply to the next frame.
 * SteDmaAdvance steps through sample times at next_fetch, reads bytes from RAM, hands each sample
 * to the sink and, at frame_end, either restarts the frame or stops. SteDmaReset must run first,
 * because the cycles per sample are derived from cpu_hz.
 */
#include "ste_dma.h"

namespace sndh {

namespace {

constexpr uint32_t kAddressMask = 0x3FFFFE;  // 22-bit, even addresses

// Byte `shift` (16 high, 8 middle, 0 low) of a 24-bit address register.
uint32_t SetByte(uint32_t reg, int shift, uint8_t value) {
  // Example: reg 0x123456, shift 8, value 0xAB clears 0x00FF00 and gives 0x12AB56.
  return (reg & ~(0xFFu << shift)) | (uint32_t(value) << shift);
}

bool Mono(const SteDma& dma) { return dma.mode & 0x80; }

void StartFrame(SteDma& dma) {
  dma.frame_start = dma.start_reg & kAddressMask;
  dma.frame_end = dma.end_reg & kAddressMask;
  dma.address = dma.frame_start;
}

int8_t RamByte(const uint8_t* ram, size_t size, uint32_t address) {
  return address < size ? int8_t(ram[address]) : 0;
}

}  // namespace

void SteDmaReset(SteDma& dma, double cpu_hz) {
  dma = SteDma{};
  dma.cpu_hz = cpu_hz;
}

bool SteDmaPlaying(const SteDma& dma) { return dma.control & 1; }

// Fractional: at 8010613 Hz and 50066 Hz this is just over 160 cycles, and next_fetch keeps the
// fraction so the average rate stays exact.
double SteDmaCyclesPerSample(const SteDma& dma) { return dma.cpu_hz / kSteDmaRateHz[dma.mode & 3]; }

uint8_t SteDmaRead(const SteDma& dma, uint32_t offset) {
  switch (offset) {
    case 0x01: return dma.control & 3;
    case 0x03: return uint8_t(dma.start_reg >> 16);
    case 0x05: return uint8_t(dma.start_reg >> 8);
    case 0x07: return uint8_t(dma.start_reg);
    // The frame counter is the live fetch address, not a latched register.
    case 0x09: return uint8_t(dma.address >> 16);
    case 0x0B: return uint8_t(dma.address >> 8);
    case 0x0D: return uint8_t(dma.address);
    case 0x0F: return uint8_t(dma.end_reg >> 16);
    case 0x11: return uint8_t(dma.end_reg >> 8);
    case 0x13: return uint8_t(dma.end_reg);
    case 0x21: return dma.mode & 0x83;
    default: return 0;
  }
}

void SteDmaWrite(SteDma& dma, uint32_t offset, uint8_t value, double now) {
  switch (offset) {
    case 0x01: {
      bool was_playing = SteDmaPlaying(dma);
      dma.control = value & 3;
      // Only a rising edge of the play bit latches a new frame and fetches the first sample at the
      // write's cycle, so rewriting the control byte during play (for example, to toggle the loop
      // bit) does not restart the frame.
      if (SteDmaPlaying(dma) && !was_playing) {
        StartFrame(dma);
        dma.next_fetch = now;
      } else if (!SteDmaPlaying(dma)) {
        // Stopping puts the DAC to 0 here, but no sink is told; SteSoundWrite8 does that itself.
        dma.left = dma.right = 0;
      }
      return;
    }
    // The high byte keeps 6 bits for the 22-bit address, and the low byte drops bit 0 so addresses
    // stay even.
    case 0x03: dma.start_reg = SetByte(dma.start_reg, 16, value & 0x3F); return;
    case 0x05: dma.start_reg = SetByte(dma.start_reg, 8, value); return;
    case 0x07: dma.start_reg = SetByte(dma.start_reg, 0, value & 0xFE); return;
    case 0x0F: dma.end_reg = SetByte(dma.end_reg, 16, value & 0x3F); return;
    case 0x11: dma.end_reg = SetByte(dma.end_reg, 8, value); return;
    case 0x13: dma.end_reg = SetByte(dma.end_reg, 0, value & 0xFE); return;
    case 0x21: dma.mode = value & 0x83; return;
    default: return;
  }
}

int SteDmaAdvance(SteDma& dma, const uint8_t* ram, size_t ram_size, double now,
                  SteDmaSampleSink sink, void* user) {
  int ends = 0;
  // With 160 cycles per sample and now = next_fetch + 320, three samples are fetched, at +0, +160
  // and +320.
  while (SteDmaPlaying(dma) && dma.next_fetch <= now) {
    // The sink gets the cycle truncated to a whole number.
    uint64_t cycle = uint64_t(dma.next_fetch);
    if (Mono(dma)) {
      dma.left = dma.right = RamByte(ram, ram_size, dma.address);
      dma.address += 1;
    } else {
      dma.left = RamByte(ram, ram_size, dma.address);
      dma.right = RamByte(ram, ram_size, dma.address + 1);
      dma.address += 2;
    }
    if (sink) sink(user, cycle, dma.left, dma.right);
    dma.next_fetch += SteDmaCyclesPerSample(dma);
    // At least one sample per frame, so an empty or inverted frame cannot spin.
    if (dma.address >= dma.frame_end) {
      ++ends;
      ++dma.frame_ends;
      // With the loop bit set, one call can pass through several frame ends; each one is counted
      // in the return value and in frame_ends.
      if (dma.control & 2) {
        StartFrame(dma);
      } else {
        dma.control = 0;
        dma.left = dma.right = 0;
        // The silence is reported at the time of the next fetch, one sample period after the last
        // sample.
        if (sink) sink(user, uint64_t(dma.next_fetch), 0, 0);
      }
    }
  }
  return ends;
}

}  // namespace sndh
