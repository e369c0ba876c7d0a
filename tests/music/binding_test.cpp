// The music binding over the loader on the recording stand-in. The x86-64
// fixtures' code runs here, so a mapped library's level export really answers.
#include <gtest/gtest.h>

#include "loader_fixtures.h"
#include "music/binding.h"
#include "recording_platform.h"

namespace {

using standin::Op;

// A 12-byte ICE! header and nothing after it. The big-endian length at offset 4 is 12, the array's
// own size, and the length at offset 8 claims 20 unpacked bytes. The tests only hand it to
// VRELPlay together with a sub-tune number.
const std::uint8_t kMusic[12] = {'I', 'C', 'E', '!', 0, 0, 0, 12, 0, 0, 0, 20};

class BindingTest : public ::testing::Test {
 protected:
  // Clearing the library image here means that each test begins with no image unless it installs
  // one itself.
  void SetUp() override {
    standin::Install();
    UseReplayLibraryImage(nullptr, 0);
  }
  void TearDown() override {
    VRELStop();
    UseReplayLibraryImage(nullptr, 0);
    standin::Uninstall();
  }

  // Recorded calls are cleared first, so the emptiness check covers only the calls made here.
  // Every entry must answer 0 for all three channels and for volume and stop, without reaching the
  // platform, and no region or record may remain.
  void ExpectIdleAndSilent() {
    standin::ClearCalls();
    for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(VRELGetVU(channel), 0);
    EXPECT_EQ(VRELSetVolume(100), 0);
    EXPECT_EQ(VRELStop(), 0);
    EXPECT_TRUE(standin::Calls().empty()) << "an idle binding calls nothing";
    EXPECT_EQ(standin::LiveRegions(), 0);
    EXPECT_EQ(standin::LiveRecords(), 0);
  }
};

TEST_F(BindingTest, BeforeAnyStartEverythingIsSilentAndCallsNothing) { ExpectIdleAndSilent(); }

TEST_F(BindingTest, LibraryThatCannotBeMappedLeavesTheBindingIdle) {
  const std::vector<std::uint8_t> garbage(4096, 0x5A);
  const pefile::Image pe32 = fixtures::Read("i686", "replay_partial");
  const pefile::Image pe32plus = fixtures::Read("x86_64", "replay_partial");
  ASSERT_FALSE(pe32.bytes.empty());
  ASSERT_FALSE(pe32plus.bytes.empty());
  // The whole headers but only part of the sections' raw data.
  const std::vector<std::uint8_t> truncated(pe32plus.bytes.begin(),
                                            pe32plus.bytes.begin() + pe32plus.sizeOfHeaders + 16);
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* image;
    standin::Settings settings;
  };
  standin::Settings pe32PlusOnly;
  pe32PlusOnly.imageMagic = kPe32PlusMagic;
  standin::Settings noMemory;
  noMemory.refusePreferredBase = noMemory.refuseAnyBase = true;
  const Case cases[] = {
      {"not an image", &garbage, {}},
      {"the other machine's layout", &pe32.bytes, pe32PlusOnly},
      {"no memory for the region", &pe32plus.bytes, noMemory},
      {"cut short", &truncated, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Install(c.settings);
    UseReplayLibraryImage(c.image->data(), c.image->size());
    // VRELPlay answers 0 whether or not the mapping worked, so only ExpectIdleAndSilent can show
    // that the binding stayed idle.
    EXPECT_EQ(VRELPlay(kMusic, sizeof kMusic, 1), 0);
    ExpectIdleAndSilent();
  }
}

TEST_F(BindingTest, WithoutAnyLibraryImageTheProgramRunsOnInSilence) {
  // The native build carries no replay library; a start is then a no-op.
  EXPECT_EQ(VRELPlay(kMusic, sizeof kMusic, 1), 0);
  ExpectIdleAndSilent();
}

TEST_F(BindingTest, MissingExportsAreSkippedAndStopStillUnloads) {
  const pefile::Image library = fixtures::Read("x86_64", "replay_partial");
  ASSERT_FALSE(library.bytes.empty());
  UseReplayLibraryImage(library.bytes.data(), library.bytes.size());

  // A successful start leaves exactly one region reserved for the mapped library.
  EXPECT_EQ(VRELPlay(kMusic, sizeof kMusic, 3), 0);
  EXPECT_EQ(standin::LiveRegions(), 1);
  // Only the level export exists; its answer comes back unchanged.
  EXPECT_EQ(VRELGetVU(1), 9);
  // The library has no volume export, so this call is skipped and answers 0 instead of failing.
  EXPECT_EQ(VRELSetVolume(100), 0);

  EXPECT_EQ(VRELStop(), 0);
  EXPECT_EQ(standin::LiveRegions(), 0);
  EXPECT_EQ(standin::LiveRecords(), 0);
  // The library's entry point is called with 1 when it is mapped and with 0 when Stop unloads it,
  // which makes two calls in all.
  const auto entries = standin::CallsOf(Op::CallEntryPoint);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].value, 1u);
  EXPECT_EQ(entries[1].value, 0u);
  // Once Stop has unloaded the library, the level query no longer reaches it and falls back to 0.
  EXPECT_EQ(VRELGetVU(1), 0);
}

TEST_F(BindingTest, EachPieceOfMusicGetsItsOwnFreshMapping) {
  const pefile::Image library = fixtures::Read("x86_64", "replay_partial");
  ASSERT_FALSE(library.bytes.empty());
  UseReplayLibraryImage(library.bytes.data(), library.bytes.size());

  // The sub-tune numbers 3 and 7 differ only to show that a second start after a Stop maps the
  // library again. The level answer of 9 comes from the fresh mapping.
  VRELPlay(kMusic, sizeof kMusic, 3);
  VRELStop();
  VRELPlay(kMusic, sizeof kMusic, 7);
  EXPECT_EQ(VRELGetVU(0), 9);
  const auto reservations = standin::CallsOf(Op::ReserveRegion);
  ASSERT_EQ(reservations.size(), 2u);
  // The first mapping was gone, so the second lands at the preferred base again.
  EXPECT_EQ(reservations[0].result, library.imageBase);
  EXPECT_EQ(reservations[1].result, library.imageBase);
  EXPECT_EQ(standin::CallsOf(Op::CallEntryPoint).size(), 3u);  // attach, detach, attach
  EXPECT_EQ(standin::LiveRegions(), 1);
}

TEST_F(BindingTest, StartingAgainWithoutAStopReplacesTheFirstMapping) {
  const pefile::Image library = fixtures::Read("x86_64", "replay_partial");
  ASSERT_FALSE(library.bytes.empty());
  UseReplayLibraryImage(library.bytes.data(), library.bytes.size());
  // A second start without a Stop still leaves a single region and a single record, so the first
  // mapping must have been unloaded before the new one was made.
  VRELPlay(kMusic, sizeof kMusic, 1);
  VRELPlay(kMusic, sizeof kMusic, 2);
  EXPECT_EQ(standin::LiveRegions(), 1);
  EXPECT_EQ(standin::LiveRecords(), 1);
}

}  // namespace
