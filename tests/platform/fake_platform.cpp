/*
 * Stands in for the platform functions with one file-level FakePlatform and a MeterDraws counter
 * set. Each recorded call is stamped with a fake clock, which moves only in PauseMs and by flipMs
 * at each flip. Launcher waits and counted flips raise counters that QueryKey compares with the
 * scripted keys. Once a counter passes maxSteps, CountStep records exit -1 and throws ProcessExit,
 * so a program that misses its keys still ends. Opening and closing a demo screen creates or
 * releases the real screen buffer, so drawing code has real pixels to work on.
 */
#include "fake_platform.h"

#include <chrono>
#include <thread>

#include "pixels/screen.h"
#include "platform/display.h"
#include "platform/launcher_window.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace {
FakePlatform g_fake;
MeterDraws g_draws;
// Stamps the call with the fake time at which it was made.
void Record(PlatformCall::Kind kind, int number = 0) {
  g_fake.calls.push_back(PlatformCall{kind, g_fake.nowMs, number});
}
void CountStep(int steps) {
  // The exit is recorded before the throw, so the call list shows how the run ended.
  if (steps > g_fake.maxSteps) {
    Record(PlatformCall::Exit, -1);
    throw ProcessExit{-1};
  }
}
}  // namespace

void RecordCall(PlatformCall::Kind kind, int number) { Record(kind, number); }

FakePlatform& Fake() { return g_fake; }
MeterDraws& Draws() { return g_draws; }
void ResetFake() {
  // MeterDraws holds atomics, which cannot be assigned as a whole, so its fields are reset one at
  // a time.
  g_fake = FakePlatform{};
  g_draws.windowOpen = false;
  g_draws.intoWindow = 0;
  g_draws.whileClosed = 0;
}
void CountFramesFromNow() { g_fake.frames = 0; }

std::vector<PlatformCall::Kind> PhaseCalls() {
  std::vector<PlatformCall::Kind> kinds;
  for (const PlatformCall& c : g_fake.calls) {
    switch (c.kind) {
      case PlatformCall::Flip:
      case PlatformCall::DispatchEvent:
      case PlatformCall::LoadSound:
      case PlatformCall::StartSound: break;
      default: kinds.push_back(c.kind);
    }
  }
  return kinds;
}

// ---- system ----------------------------------------------------------------

void WaitForEventAndDispatch() {
  // The first wait gives the level meters' thread a moment to draw, so a test
  // can see that they run while the launcher waits.
  if (g_fake.launcherEvents == 0) {
    // Waits at most 200 times 10 ms, stopping early once the meters have drawn into the window.
    for (int i = 0; i < 200 && g_draws.intoWindow.load() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The wait is counted before the step check, so the wait that passes maxSteps ends the program.
  ++g_fake.launcherEvents;
  CountStep(g_fake.launcherEvents);
}
void DispatchOnePendingEvent() { Record(PlatformCall::DispatchEvent); }
int QueryKey(int key) {
  for (const ScriptedKey& k : g_fake.keys) {
    if (k.key != key) continue;
    // Launcher-phase keys count only while frames is still -1. Because the test is >=, a key stays
    // down once its count is reached.
    if (k.phase == ScriptedKey::LauncherEvent && g_fake.frames < 0 &&
        g_fake.launcherEvents >= k.count)
      return 1;
    if (k.phase == ScriptedKey::DemoFrame && g_fake.frames >= k.count) return 1;
  }
  return 0;
}
void PauseMs(int milliseconds) { g_fake.nowMs += milliseconds; }
std::int64_t ElapsedMs() { return g_fake.nowMs; }
std::uint32_t TickCount() { return 12345; }
void ExitProcessWithCode(int code) {
  Record(PlatformCall::Exit, code);
  // Throwing means the caller never gets control back, just as when a real process ends.
  throw ProcessExit{code};
}

// ---- sound -----------------------------------------------------------------

bool StartSoundSystem() {
  Record(PlatformCall::SoundSystem);
  return true;
}
bool LoadSoundFromWav(int number, const std::uint8_t*, std::size_t) {
  Record(PlatformCall::LoadSound, number);
  return true;
}
void StartSound(int number) { Record(PlatformCall::StartSound, number); }
void ReleaseSoundSystem() { Record(PlatformCall::ReleaseSound); }

// ---- launcher window -------------------------------------------------------

void OpenLauncherWindow(int image) {
  Record(PlatformCall::OpenLauncher, image);
  g_draws.windowOpen = true;
}
void DragLauncherWindow() {}
void CloseLauncherWindow() {
  Record(PlatformCall::CloseLauncher);
  g_draws.windowOpen = false;
}
void DrawIntoLauncherWindow(const PlacedPicture*, int) {
  // Called from the meters' thread.
  if (g_draws.windowOpen.load())
    ++g_draws.intoWindow;
  else
    ++g_draws.whileClosed;
}

// ---- display ---------------------------------------------------------------

std::vector<ScreenMode> ListScreenModes() {
  Record(PlatformCall::ListModes);
  return g_fake.modes;
}
bool AskYesNo(const std::u16string& title, const std::u16string& text) {
  Record(PlatformCall::Ask, g_fake.answerYes ? 1 : 0);
  g_fake.askedTitle = title;
  g_fake.askedText = text;
  return g_fake.answerYes;
}
bool OpenWindowedDemoScreen(int width, int height) {
  Record(PlatformCall::OpenWindowed);
  // Clearing windowedOpens lets a test make the windowed screen fail, in which case no buffer is
  // created.
  if (!g_fake.windowedOpens) return false;
  CreateScreenBuffer(width, height);
  return true;
}
bool OpenFullDemoScreen(int width, int height, bool modeOffered) {
  Record(PlatformCall::OpenFull, modeOffered ? 1 : 0);
  CreateScreenBuffer(width, height);
  return true;
}
void FlipScreen() {
  Record(PlatformCall::Flip);
  const ScreenBuffer& s = TheScreen();
  // An empty buffer records 0 in place of pixel (0, 0).
  g_fake.flippedFirstPixels.push_back(s.pixels.empty() ? 0u : s.pixels[0]);
  g_fake.nowMs += g_fake.flipMs;
  // Flips count as frames, and toward maxSteps, only after CountFramesFromNow has set frames to 0.
  if (g_fake.frames >= 0) CountStep(++g_fake.frames);
}
void CloseDemoScreen() {
  Record(PlatformCall::CloseScreen);
  ReleaseScreenBuffer();
}
