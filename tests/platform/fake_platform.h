#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

// A scripted stand-in for the whole platform interface (src/platform/*.h but the
// loader's services): a clock that only moves when the code pauses or flips,
// keys pressed at chosen event or frame counts, a display that can refuse the
// full screen and a question with a chosen answer, and a record of what was
// asked of it and when.

struct PlatformCall {
  enum Kind {
    Flip,
    SoundSystem,
    LoadSound,
    StartSound,
    DispatchEvent,
    ReleaseSound,
    OpenLauncher,
    CloseLauncher,
    ListModes,
    Ask,
    OpenWindowed,
    OpenFull,
    CloseScreen,
    Exit,
    // Recorded by a test's stand-in for the music binding (RecordCall).
    PlayMusic,
    SetVolume,
    StopMusic,
  } kind;
  std::int64_t atMs;
  int number;  // sound number, image, exit code, OpenFull's modeOffered, the
               // answer, track or volume; 0 otherwise
};

// A key goes down at a count of the launcher's waits for an event, or of the
// frames counted since CountFramesFromNow, and stays down.
struct ScriptedKey {
  enum Phase { LauncherEvent, DemoFrame } phase;
  int count;
  int key;
};

// Thrown by ExitProcessWithCode, so that a test gets control back from a
// program that never returns.
struct ProcessExit {
  int code;
};

struct FakePlatform {
  std::int64_t nowMs = 0;
  int flipMs = 16;  // how long a flip takes (its pacing)
  std::vector<PlatformCall> calls;
  std::vector<std::uint32_t> flippedFirstPixels;  // screen pixel (0, 0) at each flip

  std::vector<ScriptedKey> keys;
  std::vector<ScreenMode> modes = {{640, 480, 32, 60}};
  bool answerYes = true;
  bool windowedOpens = true;
  std::u16string askedTitle, askedText;
  int launcherEvents = 0;  // waits for an event so far
  int frames = -1;         // flips since CountFramesFromNow; -1 before
  // A program that runs this long without ending has missed its keys: the fake
  // ends it with exit code -1.
  int maxSteps = 2000;
};

// What the level meters' thread drew: into the open launcher window, and when
// no window was open.
struct MeterDraws {
  std::atomic<bool> windowOpen{false};
  std::atomic<int> intoWindow{0};
  std::atomic<int> whileClosed{0};
};
MeterDraws& Draws();

FakePlatform& Fake();
void ResetFake();
void RecordCall(PlatformCall::Kind kind, int number = 0);
// From now on flips count as frames for the scripted keys.
void CountFramesFromNow();
// The kinds of the calls so far, in order, without the ones the opening makes by
// the hundred (flips, events, sounds).
std::vector<PlatformCall::Kind> PhaseCalls();
