// The YM2149 programmable sound generator as the Atari ST uses it: three square-wave
// tone channels, one noise generator, one 32-step envelope generator, a mixer and a
// 32-level DAC per channel. One state struct and free functions.
//
// The chip's counters advance at clock / 8 (250 kHz at 2 MHz); YmStep runs one such
// tick. YmRender produces band-limited output at the chosen rate: every change of the
// mixed output, at its exact time, adds a precomputed band-limited step (see
// ym2149_synth.h), so nothing above the output's Nyquist frequency folds back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "st_clocks.h"
#include "ym2149_synth.h"

namespace sndh {

inline constexpr uint32_t kYmClockAtariSt = kStPalClocks.ym_hz;
inline constexpr uint32_t kYmDefaultSampleRate = 44100;
inline constexpr uint32_t kYmMinSampleRate = 8000;
inline constexpr uint32_t kYmMaxSampleRate = 192000;

struct Ym2149 {
  uint8_t regs[16] = {};  // as written, before the read-back masks

  // Generators, each advanced once per tick.
  uint16_t tone_count[3] = {};
  uint8_t tone_out[3] = {};
  uint16_t noise_count = 0;
  uint8_t noise_prescale = 0;  // the LFSR shifts on every second prescaler toggle
  uint32_t lfsr = 1;           // 17 bits; bit 0 is the noise output
  uint16_t env_count = 0;
  uint8_t env_step = 0;     // 0..31 within the current ramp
  uint8_t env_rising = 0;   // 1 while the ramp goes 0 -> 31
  uint8_t env_holding = 0;  // the shape has ended on a constant level
  uint8_t env_level = 0;    // 0..31

  uint8_t muted = 0;  // bit n silences channel n in the output and its level (a listener's choice)

  // Each channel's output sample by sample, for a caller of YmRender that asks for it
  // (an oscilloscope per channel): kept from that first render on.
  bool voices_on = false;
  float voice_now[3] = {};                 // each channel's output now, 0.0 .. 1.0
  uint64_t voice_next = 0;                 // the next sample the ring is written for
  float voice_ring[kYmSynthRing][3] = {};  // by sample, modulo the ring

  uint32_t clock_hz = kYmClockAtariSt;
  uint32_t sample_rate = kYmDefaultSampleRate;
  uint64_t ticks = 0;  // ticks run since reset: the chip's time
  YmSynth synth;
};

// Sets the clock (Hz) and output rate (Hz) and resets the chip. Zero picks the default;
// rates are held within kYmMinSampleRate .. kYmMaxSampleRate.
void YmInit(Ym2149& ym, uint32_t clock_hz = kYmClockAtariSt,
            uint32_t sample_rate = kYmDefaultSampleRate);

// Power-on state: all registers 0, counters and outputs cleared, noise seed 1, the
// chip's time and its output back at 0.
void YmReset(Ym2149& ym);

// Register access. Unused high bits of a register are not kept; writing R13 restarts
// the envelope even with the same value. Registers beyond 15 are not decoded by the
// chip: writes are ignored and reads give 0xFF.
void YmWrite(Ym2149& ym, int reg, uint8_t value);
uint8_t YmRead(const Ym2149& ym, int reg);

// One tick of clock / 8, for a caller that watches the generators tick by tick: it
// produces no output (YmRunToTick and YmRender do).
void YmStep(Ym2149& ym);

// Runs the chip on to tick `tick` (counted since reset), so that a write made next
// takes effect at that tick. The chip never runs backwards, nor further ahead of the
// rendered output than its step buffer holds (YmMaxTicksAhead): a caller renders the
// samples before a write first, as the ST machine does.
void YmRunToTick(Ym2149& ym, uint64_t tick);
uint64_t YmMaxTicksAhead(const Ym2149& ym);

// The channel's DAC index right Now (0..31): its amplitude gated by the mixer.
int YmChannelOutput(const Ym2149& ym, int channel);

// The channel's current amplitude for a level meter, 0..15 (fixed level or envelope),
// whether or not the mixer lets it through at this instant. Out-of-range channels: 0.
int YmChannelLevel(const Ym2149& ym, int channel);

// The normalised output of one DAC step (index 0..31), 0.0 .. 1.0.
float YmDac(int index);

// Renders the next `count` mono samples: the three channels' DAC values averaged, 0.0
// .. 1.0 plus the small ripple of band limiting around edges, delayed by
// kYmSynthLatency samples. The chip runs on to the end of the last sample. The output
// has a DC component that the caller may filter. With `voices`, also 3 floats per
// sample: each channel's DAC value alone (0 while muted), at the same delay.
void YmRender(Ym2149& ym, float* out, size_t count, float* voices = nullptr);

}  // namespace sndh
