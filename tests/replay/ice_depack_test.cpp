// The ICE! depacker against hand-checked vectors, the original packers' files, hand-built
// streams for picture mode and the 2.1x format, and damaged input.
#include <gtest/gtest.h>

#include "ice.h"
#include "ice_stream_builder.h"
#include "ice_test_util.h"

namespace sndh {

namespace {

struct KnownAnswer {
  const char* name;
  const char* expected;
  const char* packed_hex;
};

TEST(IceDepack, KnownAnswerVectors) {
  const KnownAnswer cases[] = {
      {"empty", "", "494345210000000d00000000 20"},
      {"one literal", "A", "494345210000000e00000001 4190"},
      {"two literals", "AB", "494345210000000f00000002 4142c4"},
      {"run via distance 1", "xxxxxxxxxx", "49434521000000100000000a 00c078bb"},
      {"repeat of three", "abcabcabc", "494345210000001300000009 004105616263db"},
      {"two-byte match", "abababZ", "494345210000001200000007 040861625ad1"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out{1, 2, 3};
    const auto file = FromHex(c.packed_hex);
    EXPECT_EQ(IceDepack(file.data(), file.size(), &out), IceStatus::Ok) << c.name;
    EXPECT_EQ(out, Bytes(c.expected)) << c.name;
  }
}

TEST(IceDepack, LowerCaseMagicAndTrailingBytesAreAccepted) {
  // "Ice!" is also written by the 2.2/2.35 packers over the 2.4 stream; bytes after the
  // packed length (padding, metadata) are not part of the stream.
  auto file = FromHex("496365210000001300000009 004105616263db");
  file.insert(file.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  std::vector<uint8_t> out;
  EXPECT_EQ(IceDepack(file.data(), file.size(), &out), IceStatus::Ok);
  EXPECT_EQ(out, Bytes("abcabcabc"));
}

TEST(IceDepack, OriginalPackerFiles) {
  const auto dir = IceSampleDir();
  if (!std::filesystem::is_directory(dir))
    GTEST_SKIP() << "no ICE! samples in " << dir << " (the shared reference data is absent)";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const auto name = entry.path().filename().string();
    if (name.find(".ice_") == std::string::npos) continue;
    const auto raw = entry.path().parent_path() / (name.substr(0, name.find(".ice_")) + ".raw");
    const auto packed = ReadFile(entry.path());
    std::vector<uint8_t> out;
    EXPECT_EQ(IceDepack(packed.data(), packed.size(), &out), IceStatus::Ok) << name;
    EXPECT_TRUE(out == ReadFile(raw)) << name << " does not unpack to " << raw.filename();
    ++files;
  }
  if (files == 0) GTEST_SKIP() << "no *.ice_* files in " << dir;
}

// One 8-byte group in picture order and the bitplane words it stands for. Planes: P0 =
// pixels 0..7, P1 = pixels 8..15, P2 = pixels 0 and 15. As nibbles (plane 0 on top) the
// pixels are A 8 8 8 8 8 8 8 4 4 4 4 4 4 4 6; pixel q sits in nibble q mod 4 of word
// 3 - q / 4.
const std::string kChunkyGroup = "\x44\x46\x44\x44\x88\x88\xA8\x88";
const std::vector<uint8_t> kPlanarGroup = {0xFF, 0x00, 0x00, 0xFF, 0x80, 0x01, 0x00, 0x00};

TEST(IceDepack, PictureModeGroupCounts) {
  struct Case {
    const char* name;
    const char* after_flag;  // bits after the picture flag
    IceStatus status;
  } cases[] = {
      {"explicit count 1", "1 0000000000000000", IceStatus::Ok},
      {"explicit count 2, more than the data", "1 0000000000000001", IceStatus::PictureTooLarge},
      {"default 4000 groups, more than the data", "0", IceStatus::PictureTooLarge},
  };
  for (const auto& c : cases) {
    IceStreamBuilder b;
    b.Bits("1 1 11 11 000").Bytes(kChunkyGroup).Bits("1").Bits(c.after_flag);
    const auto file = b.File("ICE!", 8);
    std::vector<uint8_t> out;
    EXPECT_EQ(IceDepack(file.data(), file.size(), &out), c.status) << c.name;
    if (c.status == IceStatus::Ok) {
      EXPECT_EQ(out, kPlanarGroup) << c.name;
    }
  }
}

// 32000 bytes as 31994 literals and a 6-byte Run (distance 1) in front of them, then the
// picture flag. Bits: 32 for the literal count, 13 for the match, 1 literal flag, then
// the picture flag as the 47th bit, the last one of the sixth bit byte.
std::vector<uint8_t> OneScreenFile(const std::string& literals, const char* after_flag) {
  IceStreamBuilder b;
  b.Bits("1 1 11 11 111 11111111").Value(31994 - 270, 15).Bytes(literals);
  b.Bits("1110 00  10 00000").Bits("0").Bits("1").Bits(after_flag);
  return b.File("ICE!", 32000);
}

TEST(IceDepack, PictureModeOfOlderPackersHasNoLengthBit) {
  // The older packers end the stream right after the picture flag and always mean one
  // 32000-byte screen. Their file must give the same result as the newer "default
  // count" form, with every group transformed.
  std::string literals;
  for (int i = 0; i < 31994 - 8; ++i) literals += static_cast<char>(i * 7 + i / 251);
  literals += kChunkyGroup;
  const auto old_file = OneScreenFile(literals, "");
  const auto new_file = OneScreenFile(literals, "0");
  ASSERT_LT(old_file.size(), new_file.size());  // the length bit needed a byte of its own

  std::vector<uint8_t> old_out, new_out;
  ASSERT_EQ(IceDepack(old_file.data(), old_file.size(), &old_out), IceStatus::Ok);
  ASSERT_EQ(IceDepack(new_file.data(), new_file.size(), &new_out), IceStatus::Ok);
  EXPECT_TRUE(old_out == new_out);
  ASSERT_EQ(old_out.size(), 32000u);
  EXPECT_EQ(std::vector<uint8_t>(old_out.end() - 8, old_out.end()), kPlanarGroup);
  // The first group, six run bytes and two literals, went through the transform too.
  EXPECT_NE(std::vector<uint8_t>(old_out.begin(), old_out.begin() + 6),
            std::vector<uint8_t>(6, static_cast<uint8_t>(literals[0])));

  // Padding after the flag that reads as a length bit 1, with no room left for a 16-bit
  // count, is no count either: the same data as a 5-byte run and 31995 literals leaves
  // two spare bits after the flag; the first is set.
  IceStreamBuilder b;
  b.Bits("1 1 11 11 111 11111111").Value(31995 - 270, 15).Bytes(literals[0] + literals);
  b.Bits("110 1  10 00000").Bits("0").Bits("1").Bits("1");
  const auto cut_count_file = b.File("ICE!", 32000);
  std::vector<uint8_t> cut_count_out;
  ASSERT_EQ(IceDepack(cut_count_file.data(), cut_count_file.size(), &cut_count_out), IceStatus::Ok);
  EXPECT_TRUE(cut_count_out == old_out);
}

TEST(IceDepack, LongWordStreamOfThe21xPackers) {
  // 300 literals (a 32-bit count: the second long is fetched before the bytes), then a
  // 2-byte match whose 6-bit code 0 means distance 2 in this stream.
  std::string literals;
  for (int i = 0; i < 300; ++i) literals += static_cast<char>('a' + i % 23);
  IceStreamBuilder b(4);
  b.Bits("1 1 11 11 111 11111111").Value(300 - 270, 15).Bytes(literals);
  b.Bits("0  0 000000").Bits("0 0");
  const std::vector<uint8_t> expected = Bytes(literals.substr(0, 2) + literals);
  for (const char* magic : {"TSM!", "SHE!", "TMM!", "Ice!"}) {
    const auto file = b.File(magic, 302);
    std::vector<uint8_t> out;
    EXPECT_EQ(IceDepack(file.data(), file.size(), &out), IceStatus::Ok) << magic;
    EXPECT_TRUE(out == expected) << magic;
  }
}

TEST(IceDepack, LowerCaseMagicFallsBackToThe21xStream) {
  // Three literals and a 3-byte match coded "10" + 5 bits 0: distance L + 0 = 3 in the
  // 2.1x stream. Read as a 2.4 stream the file starts with a zero byte and fails.
  IceStreamBuilder b(4);
  b.Bits("1 1 01").Bytes("xyz").Bits("10  10 00000").Bits("0 0");
  const auto file = b.File("Ice!", 6);
  std::vector<uint8_t> out;
  EXPECT_EQ(IceDepack(file.data(), file.size(), &out), IceStatus::Ok);
  EXPECT_EQ(out, Bytes("xyzxyz"));
}

TEST(IceDepack, DamagedInputGivesAStatus) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    IceStatus status;
  };
  const Case cases[] = {
      {"nothing", {}, IceStatus::TooShort},
      {"header only", FromHex("494345210000000c00000000"), IceStatus::TooShort},
      {"unknown magic", FromHex("50503230000000d00000000020"), IceStatus::BadMagic},
      {"packed length below 13", FromHex("494345210000000c00000000 20"),
       IceStatus::PackedLengthTooSmall},
      {"packed length beyond the data", FromHex("494345210000000f00000001 4190"),
       IceStatus::PackedLengthBeyondData},
      {"absurd unpacked length", FromHex("494345210000000e7fffffff 4190"), IceStatus::TooLarge},
      {"more output than two stream bytes can hold", FromHex("494345210000000e00000400 4190"),
       IceStatus::LengthsDisagree},
      {"first stream byte 0", FromHex("494345210000000e00000001 4100"), IceStatus::ZeroFirstByte},
      {"match before any data", FromHex("494345210000000e00000004 0040"),
       IceStatus::MatchSourceOutside},
      {"literal run beyond the output", FromHex("494345210000000e00000000 4190"),
       IceStatus::LiteralOverrun},
      {"match beyond the output", FromHex("494345210000001000000005 00c078bb"),
       IceStatus::MatchOverrun},
      {"needs bytes of the header", FromHex("494345210000000f00000003 4142c4"),
       IceStatus::StreamExhausted},
      {"bytes left at the start", FromHex("494345210000000f00000001 004190"),
       IceStatus::StreamNotConsumed},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(IceDepack(c.file.data(), c.file.size(), &out), c.status)
        << c.name << ": " << IceStatusText(IceDepack(c.file.data(), c.file.size(), &out));
    EXPECT_TRUE(out.empty()) << c.name;
  }
}

TEST(IceDepack, EveryTruncationOfARealStreamFailsCleanly) {
  // Cutting the stream anywhere while keeping a consistent header must give a status
  // (never a crash or an out-of-bounds read, which the sanitizer build would report).
  std::vector<uint8_t> data;
  for (int i = 0; i < 3000; ++i)
    data.push_back(static_cast<uint8_t>("ice cream "[i % 10] + i / 700));
  std::vector<uint8_t> packed;
  ASSERT_EQ(IcePack(data.data(), data.size(), &packed), IceStatus::Ok);
  for (size_t cut = 1; cut < packed.size() - 12; ++cut) {
    std::vector<uint8_t> damaged(packed.begin(), packed.begin() + 12);
    damaged.insert(damaged.end(), packed.begin() + 12 + cut, packed.end());
    const uint32_t length = static_cast<uint32_t>(damaged.size());
    for (int i = 0; i < 4; ++i) damaged[4 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    std::vector<uint8_t> out;
    EXPECT_NE(IceDepack(damaged.data(), damaged.size(), &out), IceStatus::Ok) << "cut " << cut;
  }
}

}  // namespace

}  // namespace sndh
