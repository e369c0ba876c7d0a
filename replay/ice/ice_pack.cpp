// The ICE! 2.4 packer. It works in decode order (the data read from its end), where a
// match is an ordinary back-reference, parses greedily with hash chains, and writes the
// bits and literal bytes in the order the decoder's single backward cursor meets them.
#include <algorithm>
#include <array>
#include <memory>

#include "ice.h"

namespace sndh {

namespace {

constexpr size_t kMaxLiteralRun = 33037;
constexpr size_t kMinMatch = 2;
constexpr size_t kMaxMatch = 1033;
constexpr size_t kMaxShortDistance = 576;  // longest reach of a 2-byte match
constexpr size_t kMaxLongReach = 4382;     // a longer match reaches up to L + this
constexpr size_t kWindow = kMaxMatch + kMaxLongReach;
constexpr int kChainLimit = 256;  // candidates tried per position

// Bits and bytes in decode order. The first element is a bit byte holding 7 data bits
// above its sentinel; later bit bytes hold 8 and are added only when a bit no longer
// fits, exactly when the decoder's lazy refill fetches them.
struct StreamWriter {
  std::vector<uint8_t> bytes{0};
  size_t bit_byte = 0;  // index of the bit byte being filled
  int used = 0;         // data bits in it so far
  int first_used = 0;   // data bits in the first bit byte

  void PutBit(int bit) {
    const int capacity = bit_byte == 0 ? 7 : 8;
    if (used == capacity) {
      bytes.push_back(0);
      bit_byte = bytes.size() - 1;
      used = 0;
    }
    if (bit) bytes[bit_byte] |= static_cast<uint8_t>(0x80 >> used);
    ++used;
    if (bit_byte == 0) first_used = used;
  }
  void PutBits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) PutBit(value >> i & 1);
  }
  void PutByte(uint8_t byte) { bytes.push_back(byte); }
  void Finish() { bytes[0] |= static_cast<uint8_t>(0x80 >> first_used); }
};

void PutLiteralRun(StreamWriter& w, const uint8_t* run, size_t count) {
  if (count == 0) {
    w.PutBit(0);
    return;
  }
  w.PutBit(1);
  static constexpr struct {
    int bits;
    uint32_t base;
  } kFields[] = {{1, 1}, {2, 2}, {2, 5}, {3, 8}, {8, 15}, {15, 270}};
  for (const auto& field : kFields) {
    const uint32_t all_ones = (1u << field.bits) - 1;
    const size_t last = field.base + all_ones - (field.bits == 15 ? 0 : 1);
    if (count <= last) {
      w.PutBits(static_cast<uint32_t>(count - field.base), field.bits);
      break;
    }
    w.PutBits(all_ones, field.bits);
  }
  for (size_t i = 0; i < count; ++i) w.PutByte(run[i]);
}

void PutMatch(StreamWriter& w, size_t length, size_t distance) {
  if (length == 2) {
    w.PutBit(0);
  } else if (length == 3) {
    w.PutBits(0b10, 2);
  } else if (length <= 5) {
    w.PutBits(0b110, 3);
    w.PutBits(static_cast<uint32_t>(length - 4), 1);
  } else if (length <= 9) {
    w.PutBits(0b1110, 4);
    w.PutBits(static_cast<uint32_t>(length - 6), 2);
  } else {
    w.PutBits(0b1111, 4);
    w.PutBits(static_cast<uint32_t>(length - 10), 10);
  }

  if (length == 2) {
    if (distance <= 64) {
      w.PutBit(0);
      w.PutBits(static_cast<uint32_t>(distance - 1), 6);
    } else {
      w.PutBit(1);
      w.PutBits(static_cast<uint32_t>(distance - 65), 9);
    }
  } else if (distance == 1) {
    w.PutBits(0b10, 2);
    w.PutBits(0, 5);
  } else if (distance <= length + 30) {
    w.PutBits(0b10, 2);
    w.PutBits(static_cast<uint32_t>(distance - length + 1), 5);
  } else if (distance <= length + 286) {
    w.PutBit(0);
    w.PutBits(static_cast<uint32_t>(distance - length - 31), 8);
  } else {
    w.PutBits(0b11, 2);
    w.PutBits(static_cast<uint32_t>(distance - length - 287), 12);
  }
}

// The longest match the format can express for a candidate that agrees on `common`
// bytes at `distance`; 0 when none. Longer matches may not overlap their source except
// at distance 1, and far sources need enough length to reach them.
size_t UsableLength(size_t common, size_t distance) {
  if (common < kMinMatch) return 0;
  if (distance == 1) return common;
  const size_t length = std::min(common, distance);
  if (length == 2) return distance <= kMaxShortDistance ? 2 : 0;
  return distance <= length + kMaxLongReach ? length : 0;
}

struct Match {
  size_t length = 0;
  size_t distance = 0;
};

class MatchFinder {
 public:
  explicit MatchFinder(const std::vector<uint8_t>& data) : data_(data), prev_(data.size(), -1) {
    head_.fill(-1);
  }

  void Insert(size_t pos) {
    if (pos + 1 >= data_.size()) return;
    const size_t h = Hash(pos);
    prev_[pos] = head_[h];
    head_[h] = static_cast<int32_t>(pos);
  }

  Match Find(size_t pos) const {
    Match best;
    if (pos + 1 >= data_.size()) return best;
    const size_t limit = std::min(kMaxMatch, data_.size() - pos);
    int32_t candidate = head_[Hash(pos)];
    for (int tries = 0; candidate >= 0 && tries < kChainLimit; ++tries) {
      const size_t distance = pos - static_cast<size_t>(candidate);
      if (distance > kWindow) break;
      size_t common = 0;
      while (common < limit && data_[pos + common] == data_[candidate + common]) ++common;
      const size_t length = UsableLength(common, distance);
      if (length > best.length) {
        best = {length, distance};
        if (length == limit) break;
      }
      candidate = prev_[candidate];
    }
    return best;
  }

 private:
  size_t Hash(size_t pos) const { return size_t{data_[pos]} << 8 | data_[pos + 1]; }

  const std::vector<uint8_t>& data_;
  std::array<int32_t, 65536> head_;
  std::vector<int32_t> prev_;
};

void PutBig32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace

IceStatus IcePack(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  out->clear();
  if (size > kIceMaxUnpacked) return IceStatus::TooLarge;
  const std::vector<uint8_t> reversed(std::make_reverse_iterator(data + size),
                                      std::make_reverse_iterator(data));
  auto finder = std::make_unique<MatchFinder>(reversed);
  StreamWriter w;

  size_t pos = 0;
  size_t run_start = 0;
  while (pos < size) {
    const Match match = finder->Find(pos);
    if (match.length == 0) {
      if (pos - run_start == kMaxLiteralRun) return IceStatus::RunTooLong;
      finder->Insert(pos++);
      continue;
    }
    PutLiteralRun(w, reversed.data() + run_start, pos - run_start);
    PutMatch(w, match.length, match.distance);
    for (size_t i = 0; i < match.length; ++i) finder->Insert(pos++);
    run_start = pos;
  }
  // The decoder tests for the end only after a literal part, so data ending on a match
  // (or empty data) still needs the "no literals" flag.
  PutLiteralRun(w, reversed.data() + run_start, size - run_start);
  w.PutBit(0);  // picture flag: off
  w.Finish();

  const size_t packed = kIceHeaderSize + w.bytes.size();
  out->resize(packed);
  std::copy(w.bytes.rbegin(), w.bytes.rend(), out->begin() + kIceHeaderSize);
  (*out)[0] = 'I';
  (*out)[1] = 'C';
  (*out)[2] = 'E';
  (*out)[3] = '!';
  PutBig32(out->data() + 4, static_cast<uint32_t>(packed));
  PutBig32(out->data() + 8, static_cast<uint32_t>(size));
  return IceStatus::Ok;
}

}  // namespace sndh
