// The ICE! decoder. One backward cursor feeds both the bit buffer and the literal bytes;
// the output is filled from its end. Every read and every copy is range-checked, so a
// damaged file ends with a status instead of touching memory outside the buffers.
#include <algorithm>

#include "ice.h"

namespace sndh {

namespace {

// The two stream families differ in the width of the bit buffer and in the distance
// codes; literal runs and match lengths are coded alike.
enum class Stream { V24, V21 };

struct BitReader {
  const uint8_t* src = nullptr;
  size_t rd = 0;            // next byte to fetch is src[rd - 1]
  uint32_t buf = 0;         // unread bits above a sentinel 1-bit
  unsigned unit_bytes = 1;  // 1 for the 2.4 stream, 4 for the 2.1x stream
  bool exhausted = false;   // a fetch would have crossed into the header
};

uint32_t UnitMask(const BitReader& r) { return r.unit_bytes == 1 ? 0xFFu : 0xFFFFFFFFu; }
uint32_t TopBit(const BitReader& r) { return r.unit_bytes == 1 ? 0x80u : 0x80000000u; }

bool FetchUnit(BitReader& r, uint32_t* value) {
  if (r.rd - kIceHeaderSize < r.unit_bytes) {
    r.exhausted = true;
    return false;
  }
  uint32_t v = 0;
  for (unsigned i = 0; i < r.unit_bytes; ++i) v = (v << 8) | r.src[r.rd - r.unit_bytes + i];
  r.rd -= r.unit_bytes;
  *value = v;
  return true;
}

int Bit(BitReader& r) {
  int bit = (r.buf & TopBit(r)) != 0;
  r.buf = (r.buf << 1) & UnitMask(r);
  if (r.buf == 0) {  // that was the sentinel: the data bit comes from a fresh unit
    uint32_t unit = 0;
    if (!FetchUnit(r, &unit)) return 0;
    bit = (unit & TopBit(r)) != 0;
    r.buf = ((unit << 1) | 1) & UnitMask(r);
  }
  return bit;
}

uint32_t Bits(BitReader& r, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 1) | static_cast<uint32_t>(Bit(r));
  return v;
}

// Fields of growing width; an all-ones value moves on to the next field.
size_t LiteralCount(BitReader& r) {
  static constexpr struct {
    int bits;
    uint32_t base;
  } kFields[] = {{1, 1}, {2, 2}, {2, 5}, {3, 8}, {8, 15}, {15, 270}};
  for (const auto& field : kFields) {
    const uint32_t v = Bits(r, field.bits);
    const uint32_t all_ones = (1u << field.bits) - 1;
    if (v != all_ones || field.bits == 15) return field.base + v;
  }
  return 0;  // not reached
}

size_t MatchLength(BitReader& r) {
  static constexpr struct {
    int bits;
    uint32_t base;
  } kByOnes[] = {{0, 2}, {0, 3}, {1, 4}, {2, 6}, {10, 10}};
  int ones = 0;
  while (ones < 4 && Bit(r)) ++ones;
  return kByOnes[ones].base + Bits(r, kByOnes[ones].bits);
}

size_t MatchDistance(BitReader& r, size_t length, Stream stream) {
  const size_t shift = stream == Stream::V21 ? 1 : 0;  // 2.1x distances are one further
  if (length == 2) return Bit(r) ? Bits(r, 9) + 65 + shift : Bits(r, 6) + 1 + shift;
  if (!Bit(r)) return length + 31 + shift + Bits(r, 8);
  if (Bit(r)) return length + 287 + shift + Bits(r, 12);
  const uint32_t v = Bits(r, 5);
  if (stream == Stream::V24 && v == 0) return 1;  // repeat the byte just written
  return length + v - 1 + shift;
}

// Picture mode stores each 16-pixel block in a chunky order; this restores the four
// ST bitplane words of one 8-byte group.
void UnchunkGroup(uint8_t* group) {
  uint16_t w[4];
  for (int k = 0; k < 4; ++k) w[k] = static_cast<uint16_t>(group[2 * k] << 8 | group[2 * k + 1]);
  for (int plane = 0; plane < 4; ++plane) {
    uint16_t p = 0;
    for (int k = 3; k >= 0; --k)
      for (int bit = 15 - plane; bit >= 0; bit -= 4)
        p = static_cast<uint16_t>(p << 1 | (w[k] >> bit & 1));
    group[2 * plane] = static_cast<uint8_t>(p >> 8);
    group[2 * plane + 1] = static_cast<uint8_t>(p);
  }
}

// The picture flag after the data. The 2.34+ packers follow a set flag with a length
// bit (and a 16-bit group count); older packers write no length at all and always mean
// 4000 groups (one ST screen). A count that would run into the header marks an old file.
IceStatus ApplyPicture(BitReader& r, Stream stream, std::vector<uint8_t>& out) {
  if (!Bit(r)) return r.exhausted ? IceStatus::StreamExhausted : IceStatus::Ok;
  if (r.exhausted) return IceStatus::StreamExhausted;
  size_t groups = 4000;
  if (stream == Stream::V24) {
    BitReader probe = r;
    const size_t counted = Bit(probe) ? Bits(probe, 16) + 1 : 4000;
    if (!probe.exhausted) {
      r = probe;
      groups = counted;
    }
  }
  if (groups * 8 > out.size()) return IceStatus::PictureTooLarge;
  for (size_t g = 0; g < groups; ++g) UnchunkGroup(out.data() + out.size() - 8 * (g + 1));
  return IceStatus::Ok;
}

IceStatus Decode(const uint8_t* data, size_t packed_length, Stream stream,
                 std::vector<uint8_t>& out) {
  BitReader r;
  r.src = data;
  r.rd = packed_length;
  r.unit_bytes = stream == Stream::V24 ? 1 : 4;
  if (!FetchUnit(r, &r.buf)) return IceStatus::StreamExhausted;
  if (r.buf == 0) return IceStatus::ZeroFirstByte;

  size_t wr = out.size();
  for (;;) {
    if (Bit(r)) {
      const size_t count = LiteralCount(r);
      if (r.exhausted) return IceStatus::StreamExhausted;
      if (count > wr) return IceStatus::LiteralOverrun;
      if (r.rd - kIceHeaderSize < count) return IceStatus::StreamExhausted;
      for (size_t i = 0; i < count; ++i) out[--wr] = data[--r.rd];
    }
    if (r.exhausted) return IceStatus::StreamExhausted;
    if (wr == 0) break;  // the data can only end after the literal part
    const size_t length = MatchLength(r);
    const size_t distance = MatchDistance(r, length, stream);
    if (r.exhausted) return IceStatus::StreamExhausted;
    if (length > wr) return IceStatus::MatchOverrun;
    if (distance > out.size() - wr) return IceStatus::MatchSourceOutside;
    for (size_t i = 0; i < length; ++i) {
      --wr;
      out[wr] = out[wr + distance];  // byte by byte: short distances repeat
    }
  }
  const IceStatus picture = ApplyPicture(r, stream, out);
  if (picture != IceStatus::Ok) return picture;
  if (r.rd != kIceHeaderSize) return IceStatus::StreamNotConsumed;
  return IceStatus::Ok;
}

}  // namespace

IceStatus IceDepack(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  out->clear();
  IceHeader header;
  IceStatus status = IceReadHeader(data, size, &header);
  if (status != IceStatus::Ok) return status;

  std::vector<uint8_t> result(header.unpacked_length);
  if (header.magic == IceMagic::Clone21) {
    status = Decode(data, header.packed_length, Stream::V21, result);
  } else {
    status = Decode(data, header.packed_length, Stream::V24, result);
    // "Ice!" is also the mark of the 2.1x packers: their stream fails the 2.4 rules.
    if (status != IceStatus::Ok && header.magic == IceMagic::IceLower) {
      std::fill(result.begin(), result.end(), 0);
      if (Decode(data, header.packed_length, Stream::V21, result) == IceStatus::Ok)
        status = IceStatus::Ok;
    }
  }
  if (status == IceStatus::Ok) *out = std::move(result);
  return status;
}

}  // namespace sndh
