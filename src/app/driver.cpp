#include "app/driver.h"

#include "assets/assets.h"
#include "effects/effects.h"
#include "effects/effects_frame.h"
#include "launcher/credit_lines.h"
#include "launcher/launcher_window.h"
#include "launcher/vu_meter.h"
#include "music/binding.h"
#include "pixels/images.h"
#include "pixels/random.h"
#include "platform/system.h"
#include "opening/depacker.h"
#include "present/screen_setup.h"

#include <bit>
#include <cstdint>

int DisplayChoice = 0;
int LauncherTrack = 0;

namespace {

constexpr int kLauncherVolume = 100;
constexpr int kDemoTrack = 7;

void LoadPicture(int image, AssetId id) {
  const Asset a = GetAsset(id);
  LoadImageFromBmp(image, a.data, a.size);
}

// Hands a music blob to the binding with its real length.
void PlayMusic(AssetId id, int track) {
  const Asset a = GetAsset(id);
  VRELPlay(a.data, static_cast<std::int32_t>(a.size), track);
}

void StartUp() {
  LevelScale = std::bit_cast<float>(0x41022222u);
  CreateImage(10, 136, 112);
  LoadPicture(11, AssetId::LevelGradientPicture);
  PrepareTitleFont();
  // The six credit lines are the catalogue's texts; DrawCreditLines reads them there.
  LoadPicture(0, AssetId::LauncherPicture);
  DrawCreditLines();
}

// Returns when F1 or F2 chose the display; Escape ends the program from here.
void RunLauncher() {
  OpenLauncherWindow();
  LauncherTrack = RandomBetween(1, 6);
  PlayMusic(AssetId::LauncherMusic, LauncherTrack);
  VRELSetVolume(kLauncherVolume);
  StartVuMeter();
  DragLauncherWindow();
  for (;;) {
    WaitForEventAndDispatch();
    DragLauncherWindow();
    if (QueryKey(kKeyF1) != 0) {
      DisplayChoice = 0;
      return;
    }
    if (QueryKey(kKeyF2) != 0) {
      DisplayChoice = 1;
      return;
    }
    if (QueryKey(kKeyEscape) != 0) {
      StopVuMeter();
      EndProgram();
    }
  }
}

void ChangePhase() {
  StopVuMeter();
  VRELStop();
  CloseLauncherWindow();
  ScreenYOffset = 0;
  if (DisplayChoice == 1) {
    OpenWindowedDemoScreen(640, 400);
    ScreenYOffset = 0;
  } else {
    OpenFullDemoScreen(640, 480);
    ScreenYOffset = 40;
  }
  SetCullMode(1);
  SetUpEffects();
}

[[noreturn]] void RunFrames() {
  for (;;) {
    DispatchOnePendingEvent();
    DrawEffectsFrame();  // clear, tube and back half, big letters, front half, scrollines, bar angles
    FlipScreen();
    if (EscapePressed() != 0) EndProgram();
  }
}

}  // namespace

int EscapePressed() { return QueryKey(kKeyEscape); }

void RunProgram() {
  StartUp();
  RunLauncher();
  ChangePhase();
  RunDepackerImitation();
  PlayMusic(AssetId::DemoMusic, kDemoTrack);
  RunFrames();
}
