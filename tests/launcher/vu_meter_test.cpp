/*
 * Tests the VU meter: bar heights from levels, the left monitor image drawn from a colour ramp,
 * the right monitor as its mirror, and the background thread that reads levels and draws both
 * monitors. The two free functions below replace the music binding and the launcher window. They
 * count every level read and copy every draw under a mutex, so the test thread can check
 * afterwards what the meter thread produced. Before each test the fixture creates the left monitor
 * as image 10 and the ramp as image 11. Image 15 is read back as the right monitor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <climits>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "launcher/vu_meter.h"
#include "music/binding.h"
#include "pixels/images.h"
#include "platform/launcher_window.h"

// Stand-ins for the music binding and the launcher window, which the level
// meters reach through these two functions.
namespace fake {
// Per-channel levels that the meter thread reads through VRELGetVU. They are atomic because the
// test writes them from its own thread.
std::atomic<int> levels[3];
std::atomic<long> levelReads{0};
// Guards draws, drawingThreads, lastPlaces and lastPictures, which DrawIntoLauncherWindow writes
// on the meter thread and the test reads on its own.
std::mutex mutex;
long draws = 0;
std::set<std::thread::id> drawingThreads;
std::vector<PlacedPicture> lastPlaces;
std::vector<std::vector<Colour>> lastPictures;
}  // namespace fake

std::int32_t VRELGetVU(std::int32_t channel) {
  ++fake::levelReads;
  // Channels outside 0..2 read as 0, but every call is counted first, so levelReads equals the
  // number of calls whatever channel was asked.
  return (channel >= 0 && channel < 3) ? fake::levels[channel].load() : 0;
}

void DrawIntoLauncherWindow(const PlacedPicture* pictures, int count) {
  std::lock_guard<std::mutex> lock(fake::mutex);
  ++fake::draws;
  // A set, so its size tells how many distinct threads drew; the test expects exactly one, and not
  // its own.
  fake::drawingThreads.insert(std::this_thread::get_id());
  fake::lastPlaces.assign(pictures, pictures + count);
  fake::lastPictures.clear();
  for (int i = 0; i < count; ++i) {
    const Canvas c = pictures[i].picture;
    std::vector<Colour> copy;
    // Pixels are copied row by row through Row(y), so the test later inspects exactly what this
    // call was handed.
    for (int y = 0; y < c.height; ++y) copy.insert(copy.end(), c.Row(y), c.Row(y) + c.width);
    fake::lastPictures.push_back(copy);
  }
}

namespace {

// Row y of the stand-in ramp: never black, and different in every row.
Colour RampColour(int y) { return Rgb(y + 1, 255 - y, 100); }

class VuMeterMonitors : public ::testing::Test {
 protected:
  void SetUp() override {
    // Same scale as the VuBarHeight test, so its expected heights hold here: level 13 lights 106
    // rows, level 3 lights 24.
    meter.LevelScale = std::bit_cast<float>(0x41022222u);
    ASSERT_TRUE(CreateImage(10, 136, 112));
    ASSERT_TRUE(CreateImage(11, 5, 112));
    const Canvas ramp = ImageCanvas(11);
    // Every row gets its own colour, never black, so a lit bar pixel shows which ramp row it came
    // from and can't be mistaken for background.
    for (int y = 0; y < 112; ++y) FillRect(ramp, 0, y, 5, 1, RampColour(y));
  }
  VuMeter meter;
  static Colour Left(int x, int y) { return ImageCanvas(10).At(x, y); }
  static Colour Right(int x, int y) { return ImageCanvas(15).At(x, y); }
};

TEST(VuBarHeight, FollowsTheLevelScale) {
  VuMeter meter;
  meter.LevelScale = std::bit_cast<float>(0x41022222u);
  // Heights grow by about 8 rows per level and stop at 112, the monitor height, from level 14 on.
  const int expected[16] = {0, 8, 16, 24, 33, 41, 49, 57, 65, 73, 81, 89, 98, 106, 112, 112};
  for (int level = 0; level < 16; ++level)
    EXPECT_EQ(VuBarHeight(meter, level), expected[level]) << level;
  // Negative levels give no bar, and the extremes of int still land in 0..112.
  EXPECT_EQ(VuBarHeight(meter, -1), 0);
  EXPECT_EQ(VuBarHeight(meter, INT_MIN), 0);
  EXPECT_EQ(VuBarHeight(meter, INT_MAX), 112);
}

TEST_F(VuMeterMonitors, BarsRiseFromTheBaseInTheRampsOwnColours) {
  const int levels[3] = {13, -3, 20};  // 106 rows, no bar, a full bar
  DrawVuMeterPass(meter, levels);
  for (int y = 0; y < 112; ++y) {
    // Bar row y takes ramp row y, so a 106-row bar standing on the base covers rows 6..111 and
    // rows 0..5 stay black.
    EXPECT_EQ(Left(20, y), y >= 6 ? RampColour(y) : kBlack) << "channel 0, row " << y;
    EXPECT_EQ(Left(4, y), y >= 6 ? RampColour(y) : kBlack) << "channel 0 left edge, row " << y;
    EXPECT_EQ(Left(43, y), y >= 6 ? RampColour(y) : kBlack) << "channel 0 right edge, row " << y;
    EXPECT_EQ(Left(110, y), RampColour(y)) << "channel 2, row " << y;
    // None of these columns is lit: they fall outside channel 0's columns 4..43 and channel 2's
    // lit range, and channel 1 draws nothing at level -3.
    for (int x : {0, 3, 44, 47, 48, 70, 87, 88, 91, 132, 135})
      EXPECT_EQ(Left(x, y), kBlack) << "outside the bars: " << x << "," << y;
  }
}

TEST_F(VuMeterMonitors, RightMonitorIsTheExactMirrorOfTheLeft) {
  const int levels[3] = {3, 9, 15};
  DrawVuMeterPass(meter, levels);
  // The right monitor must match the left's size before the pixel-for-pixel mirror check can index
  // both.
  ASSERT_EQ(ImageWidth(15), 136);
  ASSERT_EQ(ImageHeight(15), 112);
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 136; ++x) ASSERT_EQ(Right(x, y), Left(135 - x, y)) << x << "," << y;
  // Read left to right it shows channels 2, 1, 0: the full bar first.
  EXPECT_EQ(Right(10, 0), RampColour(0));
  // Right x 95 mirrors left x 40, inside channel 0, whose level 3 lights 24 rows: row 88 is lit
  // and row 87 is not.
  EXPECT_EQ(Right(95, 112 - 24), RampColour(112 - 24));
  EXPECT_EQ(Right(95, 112 - 25), kBlack);
}

TEST_F(VuMeterMonitors, SilenceClearsBothMonitorsToBlack) {
  const int loud[3] = {15, 15, 15};
  DrawVuMeterPass(meter, loud);
  const int silent[3] = {0, 0, 0};
  // After a pass of full bars, this pass can leave all-black images only if each pass clears what
  // the earlier one drew.
  DrawVuMeterPass(meter, silent);
  const std::vector<Colour> black(136 * 112, kBlack);
  EXPECT_EQ(FindImage(10)->pixels, black);
  EXPECT_EQ(FindImage(15)->pixels, black);
}

TEST_F(VuMeterMonitors, ThreadDrawsBothMonitorsUntilStoppedAndNeverAfter) {
  // Only channel 0 is loud, so its bar shows at x 20 on the left and mirrored at x 115 on the
  // right, while left x 115 stays dark.
  fake::levels[0] = 15;
  fake::levels[1] = 0;
  fake::levels[2] = 0;
  StartVuMeter(meter);
  StartVuMeter(meter);  // a second start while running changes nothing
  // A generous deadline; the loop polls every millisecond, under the mutex, until five draws have
  // been seen.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(fake::mutex);
      if (fake::draws >= 5) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the meter thread did not draw";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  StopVuMeter(meter);
  long draws, reads;
  {
    std::lock_guard<std::mutex> lock(fake::mutex);
    draws = fake::draws;
    reads = fake::levelReads;
    EXPECT_EQ(fake::drawingThreads.size(), 1u);
    // All draws came from exactly one thread, and that thread is not the test's.
    EXPECT_EQ(fake::drawingThreads.count(std::this_thread::get_id()), 0u);
    ASSERT_EQ(fake::lastPlaces.size(), 2u);
    // The left monitor is placed first, at (64, 257), and the right one second, at (576, 257).
    EXPECT_EQ(fake::lastPlaces[0].x, 64);
    EXPECT_EQ(fake::lastPlaces[0].y, 257);
    EXPECT_EQ(fake::lastPlaces[1].x, 576);
    EXPECT_EQ(fake::lastPlaces[1].y, 257);
    ASSERT_EQ(fake::lastPictures[0].size(), 136u * 112u);
    ASSERT_EQ(fake::lastPictures[1].size(), 136u * 112u);
    // Channel 0 is full on the left monitor and mirrored on the right one.
    EXPECT_EQ(fake::lastPictures[0][0 * 136 + 20], RampColour(0));
    EXPECT_EQ(fake::lastPictures[1][0 * 136 + 115], RampColour(0));
    EXPECT_EQ(fake::lastPictures[0][0 * 136 + 115], kBlack);
  }
  // Every pass reads the three levels once and draws once; the pass under way
  // when the stop came was finished, so none is left half done.
  EXPECT_EQ(reads, 3 * draws);
  // Anything drawn or read during this pause could only come from a thread still running after
  // StopVuMeter returned.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    std::lock_guard<std::mutex> lock(fake::mutex);
    EXPECT_EQ(fake::draws, draws) << "drawn after StopVuMeter returned";
  }
  EXPECT_EQ(fake::levelReads, reads) << "level read after StopVuMeter returned";
  StopVuMeter(meter);  // a second stop is harmless

  // It starts again after a stop.
  StartVuMeter(meter);
  const auto restartDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // levelReads rising above the count taken at the stop is the sign that the new thread runs.
  while (fake::levelReads == reads && std::chrono::steady_clock::now() < restartDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Stopped before the check, so no meter thread outlives the test even when the check fails.
  StopVuMeter(meter);
  EXPECT_GT(fake::levelReads, reads) << "the meter thread did not start again";
}

}  // namespace
