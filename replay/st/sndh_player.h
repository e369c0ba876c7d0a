// Plays an SNDH tune (packed with ICE! or not) on the ST machine: INIT once with the
// subtune in d0, then PLAY at the tune's rate, EXIT on stop. Output is stereo frames
// (or their mono mix) at the chosen sample rate. A tune whose INIT or PLAY does not return in time,
// or that crashes, is stopped and the output stays silent from there on. The sound passes an output
// stage (sndh_output.h) that cannot clip.
//
// A player must stay where it was made (the machine's bus points at it): create it
// with std::make_unique and do not copy it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sndh_output.h"
#include "sndh_tags.h"
#include "st_machine.h"

namespace sndh {

enum class SndhStatus {
  Playing,
  Stopped,      // SndhStop was called, or nothing was loaded
  BadPacking,   // ICE! data that does not unpack
  NotSndh,      // no "SNDH" at offset 12
  TooLarge,     // does not fit in the machine's RAM
  InitHung,     // INIT ran past its time limit
  PlayHung,     // one PLAY call ran past its time limit
  Crashed,      // the tune raised a fatal Exception (illegal opcode, address error, ...)
  IdleTaken,    // the tune overwrote the machine's idle loop, where PLAY calls start from
  PlayStarved,  // PLAY could not be called for kSndhStarveLimitSeconds (the CPU never came idle)
};

const char* SndhStatusText(SndhStatus status);

inline constexpr double kSndhInitLimitSeconds = 5.0;
inline constexpr double kSndhPlayLimitSeconds = 1.0;
inline constexpr double kSndhExitLimitSeconds = 0.25;
// Longest gap between two PLAY calls (beyond one tick period) before the tune is stopped.
inline constexpr double kSndhStarveLimitSeconds = 1.0;

// The tune's entry points (the values of sndh.h's SndhEntry).
enum class SndhEntry { Init = 0, Exit = 1, Play = 2 };
// Told as each call of an entry point returns: the cycle the call began at and the
// cycles it ran up to its return, the interrupt handlers that ran meanwhile included.
using SndhCallHook = void (*)(void* user, SndhEntry entry, uint64_t cycle, uint64_t cycles);

// The machine a tune plays on: as its FLAG tag says (the STE unless the tag names
// neither the DMA sound nor the LMC1992), or chosen by the caller.
enum class SndhMachine { FromTags, St, Ste };

struct SndhPlayer {
  SndhPlayer() = default;
  SndhPlayer(const SndhPlayer&) = delete;
  SndhPlayer& operator=(const SndhPlayer&) = delete;

  StMachine st;
  SndhInfo info;
  SndhMachine machine = SndhMachine::FromTags;  // read by SndhStart
  uint8_t muted = 0;        // bit n: YM channel n left out, bit 3: the DMA sound; see SndhSetMuted
  bool raw_output = false;  // the chip's mix without the machine's output circuit, likewise
  int subtune = 1;
  SndhStatus status = SndhStatus::Stopped;
  bool init_done = false;
  double tick_period = 0;  // CPU cycles between PLAY calls
  double next_tick = 0;
  uint64_t play_calls = 0;
  SndhOutput output;                        // output circuit, gain, limiter
  std::vector<float> ste_mix;               // the chip joined by the STE's sound, stereo
  uint64_t last_play_cycle = 0;             // when PLAY was last called (or INIT returned)
  std::atomic<int> levels[3] = {0, 0, 0};   // per-channel 0..15, readable from any thread
  std::atomic<bool> stop_requested{false};  // set from any thread: see SndhRequestStop
  SndhCallHook call_hook = nullptr;         // kept by SndhStart
  void* call_user = nullptr;
  bool calling = false;  // a call of `calling_entry` has not returned yet
  SndhEntry calling_entry = SndhEntry::Init;
};

// What the listener leaves out, now and at the next start: bits 0-2 the YM channels A-C,
// bit 3 the STE's DMA sound.
void SndhSetMuted(SndhPlayer& player, uint8_t muted);

// Unpacks (when packed), reads the tags, loads the tune at an even address in a fresh
// machine and starts INIT for `subtune` (1-based; out of range picks the tune's
// default). Returns Playing, or the reason the tune cannot play.
SndhStatus SndhStart(SndhPlayer& player, const uint8_t* data, size_t size, int subtune,
                     uint32_t sample_rate = kYmDefaultSampleRate);

// Renders `frames` stereo frames (left, right interleaved) within -kSndhCeiling ..
// kSndhCeiling (silence when not playing) and updates the levels. The YM2149 is mono:
// left and right are equal unless a stereo source joins in.
// With `voices`, also each YM2149 channel's output for every frame (3 floats a frame,
// 0.0 .. 1.0; 0 while silent).
void SndhRenderStereo(SndhPlayer& player, float* out, size_t frames, float* voices = nullptr);

// The same as mono samples (the mean of left and right), as floats or 16-bit.
void SndhRender(SndhPlayer& player, float* out, size_t count);
void SndhRenderS16(SndhPlayer& player, int16_t* out, size_t count);

// Channel level 0..15 (0 for channels other than 0..2 or when not playing).
int SndhChannelLevel(const SndhPlayer& player, int channel);

// Asks a SndhRender running on another thread to give up: from the next batch of
// instructions on it renders silence and returns, leaving the machine as it was so
// that SndhStop can still run EXIT. Safe to call from any thread.
void SndhRequestStop(SndhPlayer& player);

// Calls EXIT (bounded by kSndhExitLimitSeconds) and silences the player.
void SndhStop(SndhPlayer& player);

}  // namespace sndh
