/*
 * Implements the platform, sound and screen calls over one global FakePlatform, so the opening
 * sequence runs without a window or sound device. Its clock moves only when PauseMs adds the pause
 * or FlipScreen adds flipMs. Flips, sound setup, loads, starts and dispatched events are logged
 * with the time they happened, and each flip also keeps the screen's first pixel. ResetFake clears
 * the clock and the log between runs.
 */
#include "fake_platform.h"

#include "pixels/screen.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "present/screen_setup.h"

namespace {
FakePlatform g_fake;
void Record(PlatformCall::Kind kind, int number = 0) {
  g_fake.calls.push_back(PlatformCall{kind, g_fake.nowMs, number});
}
}  // namespace

FakePlatform& Fake() { return g_fake; }
void ResetFake() { g_fake = FakePlatform{}; }

void WaitForEventAndDispatch() {}
void DispatchOnePendingEvent() { Record(PlatformCall::DispatchEvent); }
int QueryKey(int) { return 0; }
void PauseMs(int milliseconds) { g_fake.nowMs += milliseconds; }
std::int64_t ElapsedMs() { return g_fake.nowMs; }
std::uint32_t TickCount() { return 12345; }

bool StartSoundSystem() {
  Record(PlatformCall::SoundSystem);
  return true;
}
bool LoadSoundFromWav(int number, const std::uint8_t*, std::size_t) {
  Record(PlatformCall::LoadSound, number);
  return true;
}
void StartSound(int number) { Record(PlatformCall::StartSound, number); }
void ReleaseSoundSystem() {}

void OpenWindowedDemoScreen(int width, int height) { CreateScreenBuffer(width, height); }
void OpenFullDemoScreen(int width, int height) { CreateScreenBuffer(width, height); }
int SetCullMode(int) { return 0; }
void FlipScreen() {
  Record(PlatformCall::Flip);
  const ScreenBuffer& s = TheScreen();
  g_fake.flippedFirstPixels.push_back(s.pixels.empty() ? 0u : s.pixels[0]);
  g_fake.nowMs += g_fake.flipMs;
}
void CloseDemoScreen() { ReleaseScreenBuffer(); }
