// A tune as a listener hears it: the SNDH runner plus volume, fade-out, pause and
// per-channel levels, rendered as interleaved stereo float frames at any rate.
// Front-ends (the Windows DLL, the command-line player, the native and web programs)
// all play through this.
//
// Threads: one thread renders (SessionRender); any thread may call the control
// functions (volume, fade, pause) and read levels. Open and Stop belong to the thread
// that owns the session and must not overlap a render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sndh_player.h"
#include "tune_fault.h"

namespace sndh {

struct ReplaySessionState;  // defined in replay_session.cpp

struct ReplaySession {
  ReplaySession();
  ~ReplaySession();
  ReplaySession(const ReplaySession&) = delete;
  ReplaySession& operator=(const ReplaySession&) = delete;
  std::unique_ptr<ReplaySessionState> state;
};

// Starts `subtune` (1-based; 0 or out of range picks the tune's default) of a plain or
// ICE!-packed SNDH file and runs its INIT to the end (bounded), so a tune that hangs or
// crashes there gives InitHung or Crashed here. Returns Playing or the reason it cannot
// play. Frames rendered so far start again from 0; volume stays, fade and pause end.
SndhStatus SessionOpen(ReplaySession& session, const uint8_t* data, size_t size, int subtune,
                       uint32_t sample_rate);

// Renders `frames` stereo frames (left, right interleaved, -1.0 .. 1.0) with volume,
// fade and pause applied; silence when paused, stopped or failed.
// With `voices`, also each YM2149 channel's output, 3 floats a frame (SndhRenderStereo):
// 0 for frames of silence and for the sound INIT made before the first render.
void SessionRender(ReplaySession& session, float* out, size_t frames, float* voices = nullptr);

void SessionSetVolume(ReplaySession& session, int percent);          // 0 .. 100
void SessionFadeOut(ReplaySession& session, uint32_t milliseconds);  // to silence
void SessionSetPaused(ReplaySession& session, bool paused);          // output holds
bool SessionPaused(const ReplaySession& session);

// The level 0..15 of channel 0..2 at stream frame `played_frame` (the frame the
// listener hears now, counted from the session's first rendered frame), scaled by
// the volume and fade in force for that frame. Frames not rendered yet or already
// forgotten (a little more than one second is kept) give the nearest known level.
int SessionLevel(const ReplaySession& session, int channel, uint64_t played_frame);

uint64_t SessionFramesRendered(const ReplaySession& session);
SndhStatus SessionStatus(const ReplaySession& session);
const SndhInfo& SessionInfo(const ReplaySession& session);
int SessionSubtune(const ReplaySession& session);  // the one playing; 0 when none plays
uint32_t SessionSampleRate(const ReplaySession& session);
// The clocks of the machine the tune runs on (its FLAG tag or the default model).
StClocks SessionClocks(const ReplaySession& session);
// Tells `hook` of every YM2149 register write from the next SessionOpen on, INIT's
// included (null to stop); for tools that log or convert what a tune plays.
void SessionWatchYm(ReplaySession& session, StYmWriteHook hook, void* user);
// Tells `hook` as each call of INIT, PLAY or EXIT returns, from the next SessionOpen
// on (null to stop); for tools that measure what a tune's calls cost.
void SessionWatchCalls(ReplaySession& session, SndhCallHook hook, void* user);
// After Crashed: the exception and where it struck (vector 0 otherwise).
TuneFault SessionFault(const ReplaySession& session);

// From any thread: a render in progress (or the next one) gives up at once and returns
// silence, so the thread that renders can be stopped even inside a stuck tune. Open
// starts afresh.
void SessionRequestStop(ReplaySession& session);

// The machine the next Open gives a tune: as its FLAG tag says (the default), or an
// ST or STE whatever the tags say.
void SessionSetMachine(ReplaySession& session, SndhMachine machine);

// YM2149 channels to leave out of the sound and the levels (bit n: channel n) and the
// STE's DMA sound (bit 3), from the next Open on.
void SessionSetMuted(ReplaySession& session, uint8_t channels);

// The same, and for the tune playing now too, from its next render on (the render
// thread's call).
void SessionSetMutedNow(ReplaySession& session, uint8_t channels);

// From the next Open on: the chip's mix with only its DC part removed (true), or that
// mix through the machine's analog output circuit (false, the default).
void SessionSetRawOutput(ReplaySession& session, bool raw);

// The STE's DMA sound since Open: whether it has played, and played stereo frames.
struct DmaUse {
  bool played = false, stereo = false;
};
DmaUse SessionDmaUse(const ReplaySession& session);

// Frames the tune has made since Open: the stream frames less those held silent by a
// pause (or after the tune stopped).
uint64_t SessionTuneFrames(const ReplaySession& session);

// Moves the tune `frames` frames on without output: nothing is heard, no levels are
// recorded and the stream frames stay; volume, fade and pause are left as they are.
void SessionSkip(ReplaySession& session, uint64_t frames);

// Calls the tune's EXIT (bounded) and leaves the session silent.
void SessionStop(ReplaySession& session);

}  // namespace sndh
