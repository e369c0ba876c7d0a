// The whole program, RunProgram, on the scripted stand-in platform: which keys
// lead where, what the music binding is asked, and the order of the teardown.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "assets/assets.h"
#include "assets/object_numbers.h"
#include "fake_platform.h"
#include "launcher/vu_meter.h"
#include "music/binding.h"
#include "pixels/images.h"
#include "platform/system.h"
#include "present/screen_modes.h"

// ---- the music binding's seam ------------------------------------------------
// The program reaches the replay library only through these four functions;
// here they record what they were asked.

namespace {
struct PlayedMusic {
  const void* data;
  std::int32_t length;
  std::int32_t track;
};
std::vector<PlayedMusic> g_played;
std::atomic<bool> g_musicPlaying{false};
std::atomic<int> g_levelReads{0};
std::atomic<int> g_levelReadsWhileStopped{0};
}  // namespace

int VRELPlay(const void* musAddr, std::int32_t length, std::int32_t track) {
  g_played.push_back(PlayedMusic{musAddr, length, track});
  g_musicPlaying = true;
  RecordCall(PlatformCall::PlayMusic, track);
  // The demo's frames are counted from its music on.
  if (track == 7) CountFramesFromNow();
  return 0;
}
int VRELSetVolume(std::int32_t volume) {
  RecordCall(PlatformCall::SetVolume, volume);
  return 0;
}
int VRELStop() {
  g_musicPlaying = false;
  RecordCall(PlatformCall::StopMusic);
  return 0;
}
std::int32_t VRELGetVU(std::int32_t) {
  ++g_levelReads;
  if (!g_musicPlaying) ++g_levelReadsWhileStopped;
  return 5;
}

namespace {

using K = PlatformCall::Kind;
using Calls = std::vector<K>;

constexpr ScriptedKey AtEvent(int count, int key) {
  return {ScriptedKey::LauncherEvent, count, key};
}
constexpr ScriptedKey AtFrame(int count, int key) { return {ScriptedKey::DemoFrame, count, key}; }

// What every way out does last, in this order.
const Calls kTeardown = {K::CloseScreen, K::ReleaseSound, K::CloseLauncher, K::Exit};
// The launcher up to the key that leaves it for the demo.
const Calls kLauncher = {K::OpenLauncher, K::PlayMusic, K::SetVolume};
const Calls kLeaveLauncher = {K::StopMusic, K::CloseLauncher};
// After the screen: the opening (its sound output), the demo's music.
const Calls kDemo = {K::SoundSystem, K::PlayMusic};

Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::string Names(const Calls& calls) {
  static const char* const kNames[] = {
      "Flip",         "SoundSystem",   "LoadSound", "StartSound", "DispatchEvent", "ReleaseSound",
      "OpenLauncher", "CloseLauncher", "ListModes", "Ask",        "OpenWindowed",  "OpenFull",
      "CloseScreen",  "Exit",          "PlayMusic", "SetVolume",  "StopMusic"};
  std::string s;
  for (K k : calls) s += std::string(kNames[k]) + " ";
  return s;
}

int NumberOf(K kind, int nth = 0) {
  for (const PlatformCall& c : Fake().calls)
    if (c.kind == kind && nth-- == 0) return c.number;
  return -999;
}

struct Case {
  const char* name;
  std::vector<ScriptedKey> keys;
  bool displayOffersMode;
  bool answerYes;
  bool windowedOpens;
  Calls expected;
  int frames;         // demo frames shown, -1 when the demo never started
  int screenYOffset;  // as the demo drew, when it started
};

// Readable cases in test listings and CTest.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"Escape in the launcher",
     {AtEvent(3, kKeyEscape)},
     true,
     true,
     true,
     Join({kLauncher, kTeardown}),
     -1,
     0},
    {"F2 then Escape in the demo",
     {AtEvent(2, kKeyF2), AtFrame(5, kKeyEscape)},
     true,
     true,
     true,
     Join({kLauncher, kLeaveLauncher, {K::OpenWindowed}, kDemo, kTeardown}),
     5,
     0},
    {"F1 with the mode offered",
     {AtEvent(1, kKeyF1), AtFrame(3, kKeyEscape)},
     true,
     true,
     true,
     Join({kLauncher, kLeaveLauncher, {K::ListModes, K::OpenFull}, kDemo, kTeardown}),
     3,
     40},
    {"F1 refused, Sorry answered Yes",
     {AtEvent(1, kKeyF1), AtFrame(2, kKeyEscape)},
     false,
     true,
     true,
     Join({kLauncher, kLeaveLauncher, {K::ListModes, K::Ask, K::OpenFull}, kDemo, kTeardown}),
     2,
     40},
    {"F1 refused, Sorry answered No",
     {AtEvent(1, kKeyF1)},
     false,
     false,
     true,
     Join({kLauncher, kLeaveLauncher, {K::ListModes, K::Ask}, kTeardown}),
     -1,
     0},
    {"F2 with a window that cannot open",
     {AtEvent(1, kKeyF2)},
     true,
     true,
     false,
     Join({kLauncher, kLeaveLauncher, {K::OpenWindowed}, kTeardown}),
     -1,
     0},
    // The frame loop asks for Escape alone: F1 and F2 change nothing there.
    {"F1 and F2 in the demo are ignored",
     {AtEvent(1, kKeyF2), AtFrame(1, kKeyF1), AtFrame(2, kKeyF2), AtFrame(4, kKeyEscape)},
     true,
     true,
     true,
     Join({kLauncher, kLeaveLauncher, {K::OpenWindowed}, kDemo, kTeardown}),
     4,
     0},
    // One event with several keys down: F1 is asked first, then F2, then Escape.
    {"F1 before F2 and Escape",
     {AtEvent(2, kKeyEscape), AtEvent(2, kKeyF2), AtEvent(2, kKeyF1), AtFrame(1, kKeyEscape)},
     true,
     true,
     true,
     Join({kLauncher, kLeaveLauncher, {K::ListModes, K::OpenFull}, kDemo, kTeardown}),
     1,
     40},
    {"F2 before Escape",
     {AtEvent(1, kKeyEscape), AtEvent(1, kKeyF2), AtFrame(1, kKeyEscape)},
     true,
     true,
     true,
     Join({kLauncher, kLeaveLauncher, {K::OpenWindowed}, kDemo, kTeardown}),
     1,
     0},
};

class ProgramTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ResetFake();
    g_played.clear();
    g_musicPlaying = false;
    g_levelReads = 0;
    g_levelReadsWhileStopped = 0;
  }
  // A failed case may leave the meters running; they must not outlive it.
  void TearDown() override { StopVuMeter(state.launcher.meter); }
  ProgramState state;  // fresh for every case
};

TEST_P(ProgramTest, RunsThePhasesInOrderAndEndsWithExitCode0) {
  const Case& c = GetParam();
  Fake().keys = c.keys;
  if (!c.displayOffersMode)
    Fake().modes = {{640, 480, 32, 75}, {640, 480, 16, 60}, {800, 600, 32, 60}};
  Fake().answerYes = c.answerYes;
  Fake().windowedOpens = c.windowedOpens;

  int exitCode = -2;
  try {
    RunProgramWith(state);
  } catch (const ProcessExit& e) {
    exitCode = e.code;
  }
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(Names(PhaseCalls()), Names(c.expected));

  // The launcher shows its picture and plays the launcher music, one of its six
  // tracks, at volume 100; the meters drew into the open window only.
  EXPECT_EQ(NumberOf(K::OpenLauncher), kImageLauncherPicture);
  ASSERT_FALSE(g_played.empty());
  const Asset launcherMusic = GetAsset(AssetId::LauncherMusic);
  EXPECT_EQ(g_played[0].data, launcherMusic.data);
  EXPECT_EQ(g_played[0].length, static_cast<std::int32_t>(launcherMusic.size));
  EXPECT_GE(g_played[0].track, 1);
  EXPECT_LE(g_played[0].track, 6);
  EXPECT_EQ(g_played[0].track, state.LauncherTrack);
  EXPECT_EQ(NumberOf(K::SetVolume), 100);
  EXPECT_GT(Draws().intoWindow.load(), 0) << "the meters ran while the launcher waited";
  EXPECT_GT(g_levelReads.load(), 0);
  EXPECT_EQ(Draws().whileClosed.load(), 0);
  EXPECT_EQ(g_levelReadsWhileStopped.load(), 0) << "no level is read once the music stopped";

  if (c.frames >= 0) {
    // The demo: its music is track 7 of the demo tune, and it ran the frames
    // up to the one after which Escape was down.
    ASSERT_EQ(g_played.size(), 2u);
    const Asset demoMusic = GetAsset(AssetId::DemoMusic);
    EXPECT_EQ(g_played[1].data, demoMusic.data);
    EXPECT_EQ(g_played[1].length, static_cast<std::int32_t>(demoMusic.size));
    EXPECT_EQ(g_played[1].track, 7);
    EXPECT_EQ(Fake().frames, c.frames);
    EXPECT_EQ(state.ScreenYOffset, c.screenYOffset);
    EXPECT_EQ(state.effects.ScreenYOffset, c.screenYOffset);
  } else {
    EXPECT_EQ(g_played.size(), 1u);
  }
  if (!c.displayOffersMode) {
    EXPECT_TRUE(Fake().askedTitle == kSorryTitle);
    EXPECT_TRUE(Fake().askedText == SorryText(640, 480));
    EXPECT_EQ(NumberOf(K::OpenFull), c.answerYes ? 0 : -999) << "Yes goes on without the mode";
  } else if (c.screenYOffset == 40) {
    EXPECT_EQ(NumberOf(K::OpenFull), 1);
  }
  // The teardown freed every image and sprite.
  EXPECT_EQ(ImageWidth(kImageMeterCanvas), 0);
  EXPECT_EQ(ImageWidth(kImageLauncherPicture), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ProgramTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return name;
                         });

}  // namespace
