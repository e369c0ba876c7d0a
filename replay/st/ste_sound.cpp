/*
 * Joins the DMA, the microwire and LMC1992, and the band-limited step renderer into one output
 * path. Offsets 0x22..0x25 go to the microwire and all other offsets go to the DMA. The first
 * write marks the path used and aligns the step renderer's frame count with that write. For each
 * block, SteSoundAdvance feeds DMA samples through TakeSample into the steps, SteSoundFinish
 * renders finished frames into `frames`, and SteSoundMix combines them with the YM output and
 * drops what it has consumed.
 */
#include "ste_sound.h"

#include <algorithm>
#include <cmath>

namespace sndh {

namespace {

constexpr uint32_t kMicrowireData = 0x22, kMicrowireMask = 0x24;
constexpr double kBassHz = 100.0, kTrebleHz = 10000.0;  // the shelves' turnover
constexpr double kPi = 3.14159265358979323846;

bool IsMicrowire(uint32_t offset) { return offset >= kMicrowireData && offset < 0x26; }

// A shelving filter (the audio-EQ cookbook's, slope 1) of `db` at `hz`.
SteBiquad Shelf(bool high, double hz, double db, uint32_t rate) {
  SteBiquad f;
  // 0 dB keeps the pass-through coefficients (b0 = 1).
  if (db == 0) return f;
  // Holds the turnover below Nyquist; at 8000 Hz the treble's 10000 Hz becomes 3600 Hz.
  hz = std::min(hz, 0.45 * rate);
  double a = std::pow(10.0, db / 40), w = 2 * kPi * hz / rate;
  double cs = std::cos(w), alpha = std::sin(w) / 2 * std::sqrt(2.0);
  // s = -1 turns the low-shelf formulas into the high shelf.
  double sq = 2 * std::sqrt(a) * alpha, s = high ? -1 : 1;
  double b0 = a * ((a + 1) - s * (a - 1) * cs + sq);
  double b1 = s * 2 * a * ((a - 1) - s * (a + 1) * cs);
  double b2 = a * ((a + 1) - s * (a - 1) * cs - sq);
  double a0 = (a + 1) + s * (a - 1) * cs + sq;
  double a1 = -s * 2 * ((a - 1) + s * (a + 1) * cs);
  double a2 = (a + 1) + s * (a - 1) * cs - sq;
  // Normalising by a0 lets Filter run without dividing.
  f.b0 = b0 / a0, f.b1 = b1 / a0, f.b2 = b2 / a0, f.a1 = a1 / a0, f.a2 = a2 / a0;
  return f;
}

double Filter(SteBiquad& f, double x) {
  double y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
  f.x2 = f.x1, f.x1 = x, f.y2 = f.y1, f.y1 = y;
  return y;
}

void UpdateTone(SteSound& ste) {
  const SteLmc& lmc = ste.microwire.lmc;
  // The filters are rebuilt only when bass or treble changes, because rebuilding also clears their
  // history.
  if (ste.tone_set[0] == lmc.bass && ste.tone_set[1] == lmc.treble) return;
  for (int ch = 0; ch < 2; ++ch) {
    // Step 6 is flat and each step is 2 dB, so bass 9 gives +6 dB.
    ste.bass[ch] = Shelf(false, kBassHz, 2.0 * (lmc.bass - 6), ste.sample_rate);
    ste.treble[ch] = Shelf(true, kTrebleHz, 2.0 * (lmc.treble - 6), ste.sample_rate);
  }
  ste.tone_set[0] = lmc.bass;
  ste.tone_set[1] = lmc.treble;
}

void Use(SteSound& ste, double now) {
  if (ste.used) return;
  ste.used = true;
  // Counts frames in integer arithmetic, the same way SteStepsFinish does. 8010613 cycles at 44100
  // Hz with an 8010613 Hz clock gives frame 44100.
  ste.steps.done = uint64_t(now) * ste.sample_rate / uint64_t(ste.steps.cpu_hz);
  ste.first_frame = ste.steps.done;
}

void TakeSample(void* user, uint64_t cycle, int8_t left, int8_t right) {
  SteSound& ste = *static_cast<SteSound*>(user);
  ste.dma_played = true;
  if (!(ste.dma.mode & 0x80)) ste.stereo_played = true;
  // +127 becomes 127 × 0.5/128, about 0.496.
  SteStepsSet(ste.steps, cycle, left * (kSteDmaFullScale / 128), right * (kSteDmaFullScale / 128));
}

}  // namespace

void SteSoundReset(SteSound& ste, double cpu_hz, uint32_t sample_rate) {
  ste = SteSound{};
  ste.sample_rate = sample_rate ? sample_rate : 44100;
  SteDmaReset(ste.dma, cpu_hz);
  SteMicrowireReset(ste.microwire, cpu_hz);
  SteStepsInit(ste.steps, cpu_hz, ste.sample_rate);
}

uint8_t SteSoundRead8(const SteSound& ste, uint32_t offset, double now) {
  if (!IsMicrowire(offset)) return SteDmaRead(ste.dma, offset);
  uint16_t word = SteSoundRead16(ste, offset & ~1u, now);
  // Even offsets give the high byte and odd offsets the low byte (big-endian). Offset 0x23 gives
  // the low byte of the data register.
  return uint8_t(offset & 1 ? word : word >> 8);
}

uint16_t SteSoundRead16(const SteSound& ste, uint32_t offset, double now) {
  if (IsMicrowire(offset)) return SteMicrowireRead(ste.microwire, offset >= kMicrowireMask, now);
  // The DMA registers sit at odd offsets, so the high byte comes from an even offset and reads as
  // 0.
  return uint16_t(SteSoundRead8(ste, offset, now) << 8 | SteSoundRead8(ste, offset + 1, now));
}

void SteSoundWrite8(SteSound& ste, uint32_t offset, uint8_t value, double now) {
  Use(ste, now);
  if (IsMicrowire(offset)) {
    bool mask = offset >= kMicrowireMask;
    uint16_t word = mask ? ste.microwire.mask : ste.microwire.data;
    // Merges the byte into the current word, then writes the whole word; on the data register this
    // starts a transfer.
    word = offset & 1 ? uint16_t((word & 0xFF00) | value) : uint16_t((word & 0xFF) | value << 8);
    return SteMicrowireWrite(ste.microwire, mask, word, now);
  }
  bool was_playing = SteDmaPlaying(ste.dma);
  SteDmaWrite(ste.dma, offset, value, now);
  // SteDmaWrite zeroes the DAC without telling any sink, so the steps are set to silence here at
  // the write's cycle.
  if (was_playing && !SteDmaPlaying(ste.dma)) SteStepsSet(ste.steps, uint64_t(now), 0, 0);
}

void SteSoundWrite16(SteSound& ste, uint32_t offset, uint16_t value, double now) {
  if (IsMicrowire(offset)) {
    Use(ste, now);
    return SteMicrowireWrite(ste.microwire, offset >= kMicrowireMask, value, now);
  }
  SteSoundWrite8(ste, offset + 1, uint8_t(value), now);  // the DMA sits on the low byte
}

int SteSoundAdvance(SteSound& ste, const uint8_t* ram, size_t ram_size, double now) {
  // Skipped while stopped, so no sample reaches the steps.
  if (!SteDmaPlaying(ste.dma)) return 0;
  return SteDmaAdvance(ste.dma, ram, ram_size, now, TakeSample, &ste);
}

void SteSoundFinish(SteSound& ste, uint64_t cycle) {
  if (!ste.used) return;
  SteStepsFinish(ste.steps, cycle, ste.frames);
  // A caller that runs the machine without mixing (a tracing tool) keeps only the
  // latest frames.
  constexpr size_t kMaxFrames = 1u << 20;
  // frames holds two floats per frame. Past 2^20 frames, the oldest are dropped to leave exactly
  // 2^20, and first_frame moves on by the same count.
  if (ste.frames.size() > 2 * kMaxFrames) {
    size_t drop = ste.frames.size() / 2 - kMaxFrames;
    ste.frames.erase(ste.frames.begin(), ste.frames.begin() + ptrdiff_t(2 * drop));
    ste.first_frame += drop;
  }
}

void SteSoundMix(SteSound& ste, uint64_t first_frame, float* out, size_t count, int channels) {
  if (!ste.used) return;
  UpdateTone(ste);
  const SteLmc& lmc = ste.microwire.lmc;
  // Mix 0 puts the YM at -12 dB (SteLmcDb(6)), and mix 2 removes it.
  const double ym_gain = lmc.mix == 0 ? SteLmcDb(6) : lmc.mix == 1 ? 1.0 : 0.0;
  // Master 0 is full silence rather than -80 dB.
  const double master = lmc.master == 0 ? 0.0 : SteLmcDb(40 - lmc.master);
  const double gain[2] = {master * SteLmcDb(20 - lmc.left), master * SteLmcDb(20 - lmc.right)};
  // Flat tone skips the filters entirely, so their history is left untouched.
  const bool flat = lmc.bass == 6 && lmc.treble == 6;
  size_t have = ste.frames.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    uint64_t frame = first_frame + i;
    double dma[2] = {0, 0};
    // Muted output, or frames outside the buffered range, add nothing from the DMA.
    if (!ste.muted && frame >= ste.first_frame && frame - ste.first_frame < have) {
      dma[0] = ste.frames[2 * (frame - ste.first_frame)];
      dma[1] = ste.frames[2 * (frame - ste.first_frame) + 1];
    }
    double y[2];
    for (int ch = 0; ch < 2; ++ch) {
      // With one channel, ch % channels reads the same YM sample for both sides.
      double ym = out[i * size_t(channels) + size_t(ch % channels)];
      double x = ym * ym_gain + dma[ch];
      if (!flat) x = Filter(ste.treble[ch], Filter(ste.bass[ch], x));
      y[ch] = x * gain[ch];
    }
    if (channels == 1) {
      out[i] = float((y[0] + y[1]) / 2);
    } else {
      out[2 * i] = float(y[0]);
      out[2 * i + 1] = float(y[1]);
    }
  }
  // Drop the frames that are now behind the output.
  uint64_t next = first_frame + count;
  // Drops every buffered frame before `next`, but never more than are held.
  if (next > ste.first_frame) {
    size_t drop = size_t(std::min<uint64_t>(next - ste.first_frame, have));
    ste.frames.erase(ste.frames.begin(), ste.frames.begin() + ptrdiff_t(2 * drop));
    ste.first_frame += drop;
  }
}

}  // namespace sndh
