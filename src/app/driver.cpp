#include "app/driver.h"

#include <cstdint>

#include "assets/assets.h"
#include "assets/object_numbers.h"
#include "effects/effects.h"
#include "effects/effects_frame.h"
#include "launcher/vu_meter.h"
#include "music/binding.h"
#include "opening/depacker.h"
#include "pixels/images.h"
#include "pixels/random.h"
#include "pixels/sprites.h"
#include "platform/display.h"
#include "platform/launcher_window.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "present/screen_modes.h"

namespace {

constexpr int kLauncherVolume = 100;
constexpr int kDemoTrack = 7;
constexpr int kWindowWidth = 640, kWindowHeight = 400;
constexpr int kFullWidth = 640, kFullHeight = 480;
constexpr int kFullScreenBits = 32;
constexpr int kFullScreenHz = 60;
// The full screen's 480 rows centre the demo's 400.
constexpr int kFullScreenYOffset = 40;

// Hands a music blob to the binding with its real length.
void PlayMusic(AssetId id, int track) {
  const Asset a = GetAsset(id);
  VRELPlay(a.data, static_cast<std::int32_t>(a.size), track);
}

// Returns when F1 or F2 chose the display; Escape ends the program from here.
void RunLauncher(ProgramState& state) {
  OpenLauncherWindow(kImageLauncherPicture);
  state.LauncherTrack = RandomBetween(1, 6);
  PlayMusic(AssetId::LauncherMusic, state.LauncherTrack);
  VRELSetVolume(kLauncherVolume);
  StartVuMeter(state.launcher.meter);
  DragLauncherWindow();
  for (;;) {
    WaitForEventAndDispatch();
    DragLauncherWindow();
    if (QueryKey(kKeyF1) != 0) {
      state.DisplayChoice = 0;
      return;
    }
    if (QueryKey(kKeyF2) != 0) {
      state.DisplayChoice = 1;
      return;
    }
    if (QueryKey(kKeyEscape) != 0) {
      // Faithful: the music is not stopped; the end of the process ends it.
      StopVuMeter(state.launcher.meter);
      EndProgram();
    }
  }
}

// The full screen at 32 bits and 60 Hz. A display that does not list that
// mode gets the "Sorry" question first; false when the answer is No or no
// screen could be opened.
bool OpenFullScreenOrAsk(int width, int height) {
  bool modeOffered = true;
  if (FindScreenMode(ListScreenModes(), width, height, kFullScreenBits, kFullScreenHz) < 0) {
    if (!AskYesNo(kSorryTitle, SorryText(width, height))) return false;
    modeOffered = false;
  }
  return OpenFullDemoScreen(width, height, modeOffered);
}

// A screen that cannot be opened, or a No to the question, leaves the demo
// nothing to show on: the program ends cleanly.
void ChangePhase(ProgramState& state) {
  StopVuMeter(state.launcher.meter);
  VRELStop();
  CloseLauncherWindow();
  state.ScreenYOffset = 0;
  if (state.DisplayChoice == 1) {
    if (!OpenWindowedDemoScreen(kWindowWidth, kWindowHeight)) EndProgram();
    state.ScreenYOffset = 0;  // Faithful: set again, as the full-screen branch sets its own
  } else {
    if (!OpenFullScreenOrAsk(kFullWidth, kFullHeight)) EndProgram();
    state.ScreenYOffset = kFullScreenYOffset;
  }
  SetUpEffects(state.effects, state.ScreenYOffset);
}

[[noreturn]] void RunFrames(EffectState& effects) {
  for (;;) {
    DispatchOnePendingEvent();
    DrawEffectsFrame(effects);  // clear, tube and back half, big letters, front half, scrollines,
                                // bar angles
    FlipScreen();
    if (EscapePressed() != 0) EndProgram();
  }
}

}  // namespace

int EscapePressed() { return QueryKey(kKeyEscape); }

void EndProgram() {
  CloseDemoScreen();
  ReleaseSoundSystem();
  CloseLauncherWindow();
  FreeAllSprites();
  FreeAllImages();
  ExitProcessWithCode(0);
}

void RunProgramWith(ProgramState& state) {
  SeedRandom(TickCount());
  SetUpLauncher(state.launcher);
  RunLauncher(state);
  ChangePhase(state);
  RunDepackerImitation();
  PlayMusic(AssetId::DemoMusic, kDemoTrack);
  RunFrames(state.effects);
}

void RunProgram() {
  // The run's state lives on the main thread's stack: the process ends inside
  // RunProgramWith, so it outlasts every phase.
  ProgramState state;
  RunProgramWith(state);
}
