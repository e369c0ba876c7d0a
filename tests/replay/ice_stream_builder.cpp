#include "ice_stream_builder.h"

namespace sndh {

IceStreamBuilder::IceStreamBuilder(int unit_bytes) : unit_bits_(8 * unit_bytes) {
  units_.push_back(std::vector<uint8_t>(unit_bytes, 0));
  is_bit_unit_.push_back(true);
}

void IceStreamBuilder::PutBit(int bit) {
  // The first unit keeps its lowest bit for the sentinel; later ones are filled only
  // when the decoder would refill, i.e. after any literal bytes already placed.
  const int capacity = current_ == 0 ? unit_bits_ - 1 : unit_bits_;
  if (used_ == capacity) {
    units_.push_back(std::vector<uint8_t>(unit_bits_ / 8, 0));
    is_bit_unit_.push_back(true);
    current_ = units_.size() - 1;
    used_ = 0;
  }
  if (bit) {
    const int position = unit_bits_ - 1 - used_;  // bit number within the unit
    units_[current_][position / 8] |= static_cast<uint8_t>(1 << (position % 8));
  }
  ++used_;
}

IceStreamBuilder& IceStreamBuilder::Bits(const std::string& bits) {
  for (char c : bits)
    if (c == '0' || c == '1') PutBit(c - '0');
  return *this;
}

IceStreamBuilder& IceStreamBuilder::Value(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) PutBit(value >> i & 1);
  return *this;
}

IceStreamBuilder& IceStreamBuilder::Bytes(const std::string& bytes) {
  // Decode order meets the last byte first.
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
    units_.push_back({static_cast<uint8_t>(*it)});
    is_bit_unit_.push_back(false);
  }
  return *this;
}

std::vector<uint8_t> IceStreamBuilder::File(const char* magic, uint32_t unpacked_length) const {
  std::vector<std::vector<uint8_t>> units = units_;
  const int first_used = current_ == 0 ? used_ : unit_bits_ - 1;
  const int sentinel = unit_bits_ - 1 - first_used;
  units[0][sentinel / 8] |= static_cast<uint8_t>(1 << (sentinel % 8));

  std::vector<uint8_t> stream;  // file order: the last unit in decode order comes first
  for (auto it = units.rbegin(); it != units.rend(); ++it)
    for (auto b = it->rbegin(); b != it->rend(); ++b) stream.push_back(*b);
  const uint32_t packed = static_cast<uint32_t>(12 + stream.size());
  std::vector<uint8_t> file(magic, magic + 4);
  for (uint32_t v : {packed, unpacked_length})
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(v >> shift));
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

}  // namespace sndh
