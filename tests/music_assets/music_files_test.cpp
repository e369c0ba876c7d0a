// The committed music blobs: ICE! header, SNDH layout and tags, and every
// sub-tune run on the 68000 for a minute of play calls.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "ice.h"
#include "music_test_util.h"
#include "sndh_probe.h"

using sndh::IceDepack;
using sndh::IceStatus;

namespace {

struct MusicFile {
  const char* name;
  int subtunes;
};

// Readable cases in test listings and CTest.
void PrintTo(const MusicFile& f, std::ostream* os) {
  *os << f.name << ", " << f.subtunes << " sub-tunes";
}

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Tags from offset 16 up to HDNS: name -> text (the two-letter tags keep their
// digits in the name, e.g. "##06"). Sets `hdns_at` to HDNS's offset, or 0 if
// there is none.
std::map<std::string, std::string> ReadTags(const std::vector<uint8_t>& sndh, size_t* hdns_at) {
  std::map<std::string, std::string> tags;
  *hdns_at = 0;
  size_t at = 16;
  auto text_at = [&](size_t from) {
    std::string text;
    while (from < sndh.size() && sndh[from] != 0) text += static_cast<char>(sndh[from++]);
    return text;
  };
  while (at + 4 <= sndh.size() && at < 4096) {
    const std::string tag(sndh.begin() + at, sndh.begin() + at + 4);
    if (tag == "HDNS") {
      *hdns_at = at;
      break;
    }
    if (sndh[at] == 0) {  // alignment padding
      ++at;
      continue;
    }
    if (tag == "!#SN") {
      // Offsets from the tag to each name; keep the first name and go on at
      // HDNS.
      const size_t first = at + (sndh[at + 4] << 8 | sndh[at + 5]);
      tags[tag] = text_at(first);
      size_t next = first;
      while (next + 4 <= sndh.size() &&
             std::string(sndh.begin() + next, sndh.begin() + next + 4) != "HDNS")
        ++next;
      at = next;
      continue;
    }
    if (tag.rfind("##", 0) == 0 || tag.rfind("TC", 0) == 0) {
      tags[tag] = "";
      at += 4;
      const std::string rest = text_at(at);  // "TC50": the digits run on past the tag
      if (tag.rfind("TC", 0) == 0) tags[tag] = rest;
      at += rest.size() + 1;
      continue;
    }
    const std::string text = text_at(at + 4);
    tags[tag] = text;
    at += 4 + text.size() + 1;
  }
  return tags;
}

class MusicFileTest : public testing::TestWithParam<MusicFile> {
 protected:
  void SetUp() override {
    packed_ = ReadBytes(std::filesystem::path(DEMO_ASSET_BUILT_DIR) / GetParam().name);
    ASSERT_FALSE(packed_.empty()) << GetParam().name
                                  << " is missing: run make-music assets/music assets/built";
    ASSERT_EQ(IceDepack(packed_.data(), packed_.size(), &sndh_), IceStatus::Ok);
  }
  std::vector<uint8_t> packed_, sndh_;
};

TEST_P(MusicFileTest, IceHeaderGivesTheFileSizeAndTheUnpackedLength) {
  ASSERT_GE(packed_.size(), 12u);
  EXPECT_EQ(std::string(packed_.begin(), packed_.begin() + 4), "ICE!");
  EXPECT_EQ(BigEndian32(packed_, 4), packed_.size());
  EXPECT_EQ(BigEndian32(packed_, 8), sndh_.size());
  EXPECT_LT(packed_.size(), sndh_.size());
}

TEST_P(MusicFileTest, SndhHeaderHasBranchesTagsAndHdns) {
  ASSERT_GT(sndh_.size(), 64u);
  for (size_t entry : {0u, 4u, 8u}) {
    EXPECT_EQ(sndh_[entry], 0x60) << "entry " << entry;  // BRA.W
    EXPECT_EQ(sndh_[entry + 1], 0x00) << "entry " << entry;
    const int displacement = static_cast<int16_t>(sndh_[entry + 2] << 8 | sndh_[entry + 3]);
    const size_t target = entry + 2 + displacement;
    EXPECT_EQ(target % 2, 0u);
    EXPECT_LT(target, sndh_.size());
  }
  EXPECT_EQ(std::string(sndh_.begin() + 12, sndh_.begin() + 16), "SNDH");

  size_t hdns_at = 0;
  const auto tags = ReadTags(sndh_, &hdns_at);
  EXPECT_NE(hdns_at, 0u) << "no HDNS";
  EXPECT_EQ(hdns_at % 2, 0u);
  ASSERT_TRUE(tags.count("TITL"));
  EXPECT_FALSE(tags.at("TITL").empty());
  ASSERT_TRUE(tags.count("COMM"));
  EXPECT_EQ(tags.at("COMM"), "Jingles");
  ASSERT_TRUE(tags.count("YEAR"));
  EXPECT_EQ(tags.at("YEAR"), "1990");
  ASSERT_TRUE(tags.count("TC50"));
  char count[8];
  std::snprintf(count, sizeof count, "##%02d", GetParam().subtunes);
  EXPECT_TRUE(tags.count(count)) << "no " << count << " tag";
  ASSERT_TRUE(tags.count("!#SN"));
  EXPECT_FALSE(tags.at("!#SN").empty());
}

// Each sub-tune runs for a minute of 50 Hz play calls: it never faults, all
// three channels sound at some point, the music never stops for long (it
// loops), no two sub-tunes are the same, and EXIT leaves the chip silent.
TEST_P(MusicFileTest, EverySubtunePlaysOnAllChannelsLoopsAndStops) {
  constexpr int kFrames = 60 * 50;
  std::set<std::vector<int>> streams;
  for (int subtune = 1; subtune <= GetParam().subtunes; ++subtune) {
    SCOPED_TRACE("sub-tune " + std::to_string(subtune));
    const SndhRun run = RunSndh(sndh_, subtune, kFrames);
    ASSERT_TRUE(run.ok) << run.error;
    ASSERT_EQ(run.frames.size(), static_cast<size_t>(kFrames));
    // A PAL frame has 160256 cycles; the music must leave the demo most of them.
    EXPECT_LT(run.max_play_cycles, 16000u);

    bool heard[3] = {};
    int silent_run = 0, longest_silence = 0, notes = 0;
    std::vector<int> stream;
    for (size_t f = 0; f < run.frames.size(); ++f) {
      const YmFrame& frame = run.frames[f];
      bool any = false;
      for (int c = 0; c < 3; ++c) {
        if (YmChannelAudible(frame, c)) {
          heard[c] = any = true;
          const int period = YmTonePeriod(frame, c);
          EXPECT_GE(period, 20) << "frame " << f;  // far above hearing otherwise
        }
        stream.push_back(YmTonePeriod(frame, c));
        stream.push_back(frame.regs[8 + c]);
      }
      silent_run = any ? 0 : silent_run + 1;
      longest_silence = std::max(longest_silence, silent_run);
      if (f > 0 && YmTonePeriod(frame, 2) != YmTonePeriod(run.frames[f - 1], 2)) ++notes;
    }
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(heard[c]) << "channel " << c << " never sounds";
    EXPECT_LT(longest_silence, 100) << "two seconds or more of silence";
    EXPECT_GT(notes, 20) << "channel C hardly changes pitch";
    EXPECT_TRUE(streams.insert(stream).second) << "plays the same as an earlier sub-tune";
    for (int c = 0; c < 3; ++c) {
      EXPECT_FALSE(YmChannelAudible(run.after_exit, c)) << "channel " << c << " after EXIT";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Built, MusicFileTest,
    testing::Values(MusicFile{"launcher_music.ice", 6}, MusicFile{"demo_music.ice", 7}),
    [](const testing::TestParamInfo<MusicFile>& info) {
      return std::string(info.param.name).substr(0, std::string(info.param.name).find('_'));
    });

}  // namespace
