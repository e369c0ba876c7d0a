// The cursor under the BMP, WAV and PE parsers: values are little-endian, and the
// first read past the end gives 0 and leaves the reader failed for good.
#include "common/byte_reader.h"

#include <gtest/gtest.h>

namespace {

const std::uint8_t kBytes[] = {0x42, 0x4D, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(ByteReader, ReadsLittleEndianValuesInOrder) {
  ByteReader r{kBytes, sizeof kBytes};
  EXPECT_EQ(r.U16(), 0x4D42);
  EXPECT_EQ(r.U32(), 0x12345678u);
  EXPECT_EQ(r.I32(), -1);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteReader, AReadPastTheEndFailsForGoodAndLaterReadsGiveZero) {
  ByteReader r{kBytes, sizeof kBytes, 8};
  EXPECT_EQ(r.U32(), 0u);  // only two bytes left
  EXPECT_FALSE(r.ok);
  r.Seek(0);
  EXPECT_EQ(r.U8(), 0u);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteReader, SeekPastTheEndAndNullDataFail) {
  ByteReader past{kBytes, sizeof kBytes};
  past.Seek(sizeof kBytes + 1);
  EXPECT_FALSE(past.ok);
  ByteReader at_end{kBytes, sizeof kBytes};
  at_end.Seek(sizeof kBytes);  // the end itself is a place, with nothing left
  EXPECT_TRUE(at_end.ok);
  EXPECT_FALSE(at_end.Has(1));
  ByteReader none{nullptr, 4};
  EXPECT_FALSE(none.Tag("RIFF"));
  EXPECT_FALSE(none.ok);
}

TEST(ByteReader, TagComparesFourBytesAndMovesOn) {
  ByteReader r{kBytes, sizeof kBytes};
  EXPECT_FALSE(r.Tag("BMxx"));
  EXPECT_EQ(r.pos, 4u);
  r.Seek(0);
  EXPECT_TRUE(r.Tag("BMxV"));
}

}  // namespace
