// The sequencer on small tunes compiled here: notes, note off, transposed and
// looping order lists, arpeggio, vibrato, sweep, noise and the envelope buzzer,
// sub-tune choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "music_test_util.h"
#include "sndh_probe.h"
#include "tune_assembly.h"

namespace {

// Song one runs at speed 2. Channel A plays p1 and then p1 transposed up 12 semitones, channel B
// plays the arpeggio and channel C plays the drum row followed by the buzzer. Song two runs at
// speed 1, with vibrato on channel A, a sweep on channel B and silence on channel C.
constexpr const char* kFixture = R"(
title "Fixture"
composer "Test"
year "1990"
instrument flat  vol=10
instrument arp   vol=9 arp=/0,12
instrument drum  vol=15,15,0 noise=5/7 notone
instrument buzz  vol=15 buzz=8 notone
instrument vib   vol=8 vib=2,15,8
instrument sweep vol=12 sweep=10
pattern p1 @flat A-4 . = .
pattern p2 @arp C-4 . . .
pattern p3 @drum C-4 @buzz A-2 . .
pattern long @vib A-4 .*15
pattern slide @sweep A-4 .*15
pattern quiet .*16
song "one" speed=2
  a: p1 | p1+12
  b: p2 | p2
  c: p3 | p3
song "two" speed=1
  a: long
  b: slide
  c: quiet
)";

class TuneDriverTest : public testing::Test {
 protected:
  // The fixture is assembled with the real player source into an SNDH image. The work folder is
  // removed once sndh_ holds the bytes.
  void SetUp() override {
    if (!HaveM68kBinutils())
      GTEST_SKIP() << "m68k-linux-gnu-as/objcopy not installed "
                      "(binutils-m68k-linux-gnu)";
    const std::string source =
        TuneAssemblySource(ParseTuneSource(kFixture), DEMO_MUSIC_SOURCE_DIR "/player.s");
    const auto dir = TestWorkDir("driver");
    sndh_ = AssembleSndh(source, dir.string());
    std::filesystem::remove_all(dir);
  }
  // A failed run is recorded without aborting, so the caller still receives the frames and error
  // that the run produced.
  SndhRun Run(int subtune, int frames) {
    SndhRun run = RunSndh(sndh_, subtune, frames);
    EXPECT_TRUE(run.ok) << run.error;
    return run;
  }
  std::vector<uint8_t> sndh_;
};

// Speed 2: rows start at frames 0, 2, 4, ...; a pattern of 4 rows lasts 8
// frames.
TEST_F(TuneDriverTest, NotesNoteOffTransposeAndOrderLoop) {
  const SndhRun run = Run(1, 32);
  ASSERT_EQ(run.frames.size(), 32u);
  struct Expect {
    int frame, period, volume;
  };
  // 2005312 / 16 / 440 is 284.8, which gives 285. Note 69 is one octave above note 57.
  const int a4 = TuneNotePeriod(57), a5 = TuneNotePeriod(69);
  EXPECT_EQ(a4, 285);  // 2005312 / 16 / 440
  // In p1, frames 0 to 3 hold A-4 at volume 10. The "=" row at frame 4 sets the volume to 0 but
  // leaves the period alone. From frame 8, p1+12 plays A-5. Frames 16 and 24 still play A-5, so
  // after its first pass the order list resumes at p1+12 rather than at p1.
  for (const Expect& e :
       {Expect{0, a4, 10}, Expect{3, a4, 10}, Expect{4, a4, 0}, Expect{7, a4, 0}, Expect{8, a5, 10},
        Expect{12, a5, 0}, Expect{16, a5, 10}, Expect{24, a5, 10}}) {
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    EXPECT_EQ(YmTonePeriod(run.frames[e.frame], 0), e.period);
    EXPECT_EQ(run.frames[e.frame].regs[8], e.volume);
    if (e.volume) {
      EXPECT_TRUE(YmChannelAudible(run.frames[e.frame], 0));
    }
  }
}

TEST_F(TuneDriverTest, ArpeggioStepsEveryFrame) {
  const SndhRun run = Run(1, 6);
  for (int f = 0; f < 6; ++f) {
    // The arpeggio starts on the note itself, C-4 (48), on even frames and plays 12 semitones
    // higher (60) on odd frames, with the volume held at 9 throughout.
    EXPECT_EQ(YmTonePeriod(run.frames[f], 1), TuneNotePeriod(f % 2 ? 60 : 48)) << "frame " << f;
    EXPECT_EQ(run.frames[f].regs[9], 9);
  }
}

TEST_F(TuneDriverTest, NoiseDrumThenEnvelopeBuzzer) {
  const SndhRun run = Run(1, 8);
  const YmFrame& drum = run.frames[0];
  // The mixer bits are active low. Within the mask 0x24, bit 0x04 set turns channel C's tone off
  // and bit 0x20 clear turns its noise on.
  EXPECT_EQ(drum.regs[7] & 0x24, 0x04) << "channel C: noise on, tone off";
  // The noise period is 5 on the drum's first frame and 7 on its second, while the volume stays 15
  // on both.
  EXPECT_EQ(drum.regs[6], 5);
  EXPECT_EQ(drum.regs[10], 15);
  EXPECT_EQ(run.frames[1].regs[6], 7);
  EXPECT_EQ(run.frames[1].regs[10], 15);

  // At speed 2, frame 2 starts the second row, which is the buzzer's A-2 (note 33).
  const YmFrame& buzz = run.frames[2];
  EXPECT_TRUE(buzz.shape_written);
  EXPECT_EQ(buzz.regs[13], 8);
  EXPECT_EQ(buzz.regs[10], 16) << "envelope mode";
  const int period = TuneNotePeriod(33);
  EXPECT_EQ(YmTonePeriod(buzz, 2), period);
  // The envelope period is the tone period divided by 16, rounded to the nearest whole number. A
  // tone period of 1139, for example, would give 71.
  EXPECT_EQ(buzz.regs[11] | buzz.regs[12] << 8, (period + 8) / 16) << "one ramp per tone cycle";
  EXPECT_TRUE(YmChannelAudible(buzz, 2));
  // Frame 3 lies within the same row, so no new note starts there.
  EXPECT_FALSE(run.frames[3].shape_written)
      << "R13 only when a note starts: writing it restarts the ramp";
}

TEST_F(TuneDriverTest, VibratoAfterItsDelayAndSweep) {
  const SndhRun run = Run(2, 16);
  const int a4 = TuneNotePeriod(57);
  // Vibrato leaves frames 0 and 1 at the plain A-4 period.
  EXPECT_EQ(YmTonePeriod(run.frames[0], 0), a4);
  EXPECT_EQ(YmTonePeriod(run.frames[1], 0), a4);
  int low = a4, high = a4;
  for (int f = 2; f < 16; ++f) {
    low = std::min(low, YmTonePeriod(run.frames[f], 0));
    high = std::max(high, YmTonePeriod(run.frames[f], 0));
  }
  EXPECT_LT(low, a4 - 8);
  EXPECT_GT(high, a4 + 8);
  // a4 / 6 is 47 periods, the limit on the total spread between the lowest and highest period.
  EXPECT_LT(high - low, a4 / 6) << "about a semitone each way at full depth";

  for (int f = 0; f < 5; ++f) {
    // The sweep adds 10 to the period on every frame, starting with the first, so frame 0 plays a4
    // + 10 and frame 4 plays a4 + 50.
    EXPECT_EQ(YmTonePeriod(run.frames[f], 1), a4 + 10 * (f + 1)) << "sweep, frame " << f;
  }
}

// A player passes INIT only numbers the file's ## tag allows: with the tag claiming 99,
// the numbers past the driver's two songs reach it. 0 asks the player for the default.
TEST_F(TuneDriverTest, SubtuneNumbersOutsideTheListPlayTheFirst) {
  const SndhRun first = Run(1, 20);
  const std::string count = "##02";
  const auto tag = std::search(sndh_.begin(), sndh_.end(), count.begin(), count.end());
  ASSERT_NE(tag, sndh_.end());
  // Rewriting "##02" as "##99" in place makes the probe pass sub-tune numbers up to 99 on to INIT.
  tag[2] = '9';
  tag[3] = '9';
  for (int subtune : {0, 3, 50, 99}) {
    const SndhRun run = Run(subtune, 20);
    ASSERT_EQ(run.frames.size(), first.frames.size());
    for (size_t f = 0; f < run.frames.size(); ++f) {
      // Only registers 0 to 13 are compared. Every listed number must match sub-tune 1 register
      // for register over all 20 frames.
      ASSERT_TRUE(std::equal(run.frames[f].regs, run.frames[f].regs + 14, first.frames[f].regs))
          << "sub-tune " << subtune << " frame " << f;
    }
  }
  // Sub-tune 2 differs from sub-tune 1 on channel B's first frame, which shows that the comparison
  // above can fail.
  EXPECT_NE(YmTonePeriod(Run(2, 1).frames[0], 1), YmTonePeriod(first.frames[0], 1));
}

}  // namespace

namespace {

// The probe itself ends a run that cannot go on with a reason instead of hanging.
TEST(SndhProbe, ReportsFilesThatCannotRun) {
  // An empty image is refused before anything runs.
  EXPECT_EQ(RunSndh({}, 1, 1).error, "not an SNDH image of a usable size");
  std::vector<uint8_t> endless(64, 0);
  // INIT branches to itself, while the next two entries are bare RTS instructions. The probe must
  // give up on INIT and report that it did not return.
  const uint8_t header[] = {0x60, 0xFE, 0, 0, 0x4E, 0x75, 0,   0,
                            0x4E, 0x75, 0, 0, 'S',  'N',  'D', 'H'};
  std::copy(std::begin(header), std::end(header), endless.begin());  // INIT: BRA.S to itself
  const SndhRun run = RunSndh(endless, 1, 1);
  EXPECT_FALSE(run.ok);
  EXPECT_NE(run.error.find("did not return"), std::string::npos) << run.error;
  std::vector<uint8_t> illegal = endless;
  // With ILLEGAL in place of the branch, the run ends with an exception instead.
  illegal[0] = 0x4A;  // ILLEGAL
  illegal[1] = 0xFC;
  EXPECT_NE(RunSndh(illegal, 1, 1).error.find("exception"), std::string::npos);
}

}  // namespace
