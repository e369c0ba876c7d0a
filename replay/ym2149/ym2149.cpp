// Registers, tone and noise generators, mixer.
#include "ym2149.h"

#include <algorithm>

#include "ym2149_envelope.h"
#include "ym2149_output.h"

namespace sndh {

namespace {

// Bits each register keeps (the ST reads back exactly these).
constexpr uint8_t kRegisterMask[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                       0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

uint16_t TonePeriod(const Ym2149& ym, int channel) {
  const uint16_t period =
      static_cast<uint16_t>(ym.regs[2 * channel] | ym.regs[2 * channel + 1] << 8);
  return period ? period : 1;
}

int AmplitudeIndex(const Ym2149& ym, int channel) {
  const uint8_t amplitude = ym.regs[8 + channel];
  if (amplitude & 0x10) return ym.env_level;
  return 2 * (amplitude & 0x0F) + 1;  // fixed levels are the odd DAC steps
}

}  // namespace

void YmInit(Ym2149& ym, uint32_t clock_hz, uint32_t sample_rate) {
  ym.clock_hz = clock_hz ? clock_hz : kYmClockAtariSt;
  ym.sample_rate = sample_rate ? std::clamp(sample_rate, kYmMinSampleRate, kYmMaxSampleRate)
                               : kYmDefaultSampleRate;
  YmReset(ym);
}

void YmReset(Ym2149& ym) {
  for (uint8_t& r : ym.regs) r = 0;
  for (int c = 0; c < 3; ++c) {
    ym.tone_count[c] = 0;
    ym.tone_out[c] = 0;
  }
  ym.noise_count = 0;
  ym.noise_prescale = 0;
  ym.lfsr = 1;
  YmEnvelopeRestart(ym);
  ym.ticks = 0;
  ym.synth = YmSynth{};
}

void YmWrite(Ym2149& ym, int reg, uint8_t value) {
  if (reg < 0 || reg > 15) return;
  ym.regs[reg] = value & kRegisterMask[reg];
  if (reg == 13) YmEnvelopeRestart(ym);
  YmOutputChanged(ym);
}

uint8_t YmRead(const Ym2149& ym, int reg) {
  if (reg < 0 || reg > 15) return 0xFF;
  return ym.regs[reg];
}

void YmStep(Ym2149& ym) {
  // Counters count up and compare with >=, so shortening a period mid-cycle ends the
  // current half-wave at once instead of wrapping around.
  for (int c = 0; c < 3; ++c) {
    if (++ym.tone_count[c] >= TonePeriod(ym, c)) {
      ym.tone_count[c] = 0;
      ym.tone_out[c] ^= 1;
    }
  }
  const uint16_t noise_period = ym.regs[6] ? ym.regs[6] : 1;
  if (++ym.noise_count >= noise_period) {
    ym.noise_count = 0;
    ym.noise_prescale ^= 1;
    if (ym.noise_prescale == 0) {
      const uint32_t feedback = (ym.lfsr ^ (ym.lfsr >> 3)) & 1;
      ym.lfsr = (ym.lfsr >> 1) | (feedback << 16);
    }
  }
  YmEnvelopeTick(ym);
  ++ym.ticks;
}

int YmChannelOutput(const Ym2149& ym, int channel) {
  if (channel < 0 || channel > 2) return 0;
  const uint8_t mixer = ym.regs[7];
  const bool tone_off = mixer >> channel & 1;
  const bool noise_off = mixer >> (channel + 3) & 1;
  // Both off leaves the gate open: the amplitude register then drives the DAC directly.
  const bool gate = (ym.tone_out[channel] || tone_off) && ((ym.lfsr & 1) || noise_off);
  return gate ? AmplitudeIndex(ym, channel) : 0;
}

int YmChannelLevel(const Ym2149& ym, int channel) {
  if (channel < 0 || channel > 2 || (ym.muted & (1 << channel))) return 0;
  return AmplitudeIndex(ym, channel) >> 1;
}

}  // namespace sndh
