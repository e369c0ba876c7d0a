// The ICE! 2.4 packer: everything it writes must unpack to the input (the depacker also
// insists that the stream is consumed exactly), across the format's boundaries.
#include <gtest/gtest.h>

#include <random>

#include "ice.h"
#include "ice_test_util.h"

namespace sndh {

namespace {

void ExpectRoundTrip(const std::vector<uint8_t>& data, const std::string& name) {
  std::vector<uint8_t> packed;
  ASSERT_EQ(IcePack(data.data(), data.size(), &packed), IceStatus::Ok) << name;
  ASSERT_GE(packed.size(), 13u) << name;
  EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "ICE!") << name;
  std::vector<uint8_t> out;
  EXPECT_EQ(IceDepack(packed.data(), packed.size(), &out), IceStatus::Ok) << name;
  EXPECT_TRUE(out == data) << name << ": round trip differs";
}

// No two-byte sequence occurs twice (a de Bruijn sequence over bytes), so the packer
// finds no match at all and must write the data as literal runs.
std::vector<uint8_t> WithoutRepeats(size_t size) {
  std::vector<uint8_t> sequence;
  // Lyndon words of length 1 and 2 over 256 symbols, in order.
  for (int x = 0; x < 256; ++x) {
    sequence.push_back(static_cast<uint8_t>(x));
    for (int y = x + 1; y < 256; ++y) {
      sequence.push_back(static_cast<uint8_t>(x));
      sequence.push_back(static_cast<uint8_t>(y));
    }
  }
  sequence.resize(size);
  return sequence;
}

TEST(IcePack, WithoutRepeatsReallyHasNone) {
  const auto data = WithoutRepeats(65536);
  std::vector<bool> seen(65536, false);
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    const size_t pair = size_t{data[i]} << 8 | data[i + 1];
    ASSERT_FALSE(seen[pair]) << "pair at " << i;
    seen[pair] = true;
  }
}

TEST(IcePack, RoundTrips) {
  std::mt19937 random(1234);
  std::vector<uint8_t> noise(200000);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  std::vector<uint8_t> few_symbols(50000);
  for (auto& b : few_symbols) b = static_cast<uint8_t>('a' + random() % 3);
  std::vector<uint8_t> period2(10000), period3(10000), far_repeat;
  for (size_t i = 0; i < period2.size(); ++i) period2[i] = "xy"[i % 2];
  for (size_t i = 0; i < period3.size(); ++i) period3[i] = "abc"[i % 3];
  // A block repeated at distance 5000: only matches of 618 bytes or more reach that far.
  const auto block = WithoutRepeats(5000);
  far_repeat = block;
  far_repeat.insert(far_repeat.end(), block.begin(), block.end());

  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"two bytes", {0x00, 0xFF}},
      {"two equal bytes", {7, 7}},
      {"100000 zeros", std::vector<uint8_t>(100000, 0)},
      {"period 2", period2},
      {"period 3", period3},
      {"random", noise},
      {"three symbols", few_symbols},
      {"5000-byte block twice", far_repeat},
      {"text", Bytes("It was the best of times, it was the worst of times, it was the age")},
  };
  for (const auto& c : cases) ExpectRoundTrip(c.data, c.name);
}

TEST(IcePack, LiteralRunLengthsAtEveryFieldBoundary) {
  // Data without repeats is one literal run; these lengths sit on both sides of each
  // change of the run-length code, up to the longest run the format allows.
  for (size_t size : {1, 2, 4, 5, 7, 8, 14, 15, 269, 270, 271, 33036, 33037})
    ExpectRoundTrip(WithoutRepeats(size), "run of " + std::to_string(size));
}

TEST(IcePack, RefusesDataTheFormatCannotExpress) {
  // One byte more than the longest literal run and nothing to match: the caller has to
  // keep such data unpacked.
  const auto data = WithoutRepeats(33038);
  std::vector<uint8_t> packed{1};
  EXPECT_EQ(IcePack(data.data(), data.size(), &packed), IceStatus::RunTooLong);
  EXPECT_TRUE(packed.empty());
}

TEST(IcePack, UsesLongMatchesAndRuns) {
  // 100000 zeros need about 97 matches of the longest length at distance 1.
  const std::vector<uint8_t> zeros(100000, 0);
  std::vector<uint8_t> packed;
  ASSERT_EQ(IcePack(zeros.data(), zeros.size(), &packed), IceStatus::Ok);
  EXPECT_LT(packed.size(), 400u);
}

TEST(IcePack, SampleTextPacksCloseToTheOriginalPacker) {
  const auto raw_path = IceSampleDir() / "test_C1.raw";
  const auto original_path = IceSampleDir() / "test_C1.ice_24";
  if (!std::filesystem::exists(raw_path) || !std::filesystem::exists(original_path))
    GTEST_SKIP() << "no test_C1 sample in " << IceSampleDir();
  const auto raw = ReadFile(raw_path);
  const auto original = ReadFile(original_path);
  ExpectRoundTrip(raw, "test_C1");
  std::vector<uint8_t> packed;
  ASSERT_EQ(IcePack(raw.data(), raw.size(), &packed), IceStatus::Ok);
  // A greedy parse may be a little larger than the original's, never far off.
  EXPECT_LT(packed.size(), original.size() * 103 / 100);
  RecordProperty("packed_size", static_cast<int>(packed.size()));
}

TEST(IcePack, SamplePictureRoundTrips) {
  const auto raw_path = IceSampleDir() / "test_neo.raw";
  if (!std::filesystem::exists(raw_path))
    GTEST_SKIP() << "no test_neo sample in " << IceSampleDir();
  ExpectRoundTrip(ReadFile(raw_path), "test_neo");
}

}  // namespace

}  // namespace sndh
