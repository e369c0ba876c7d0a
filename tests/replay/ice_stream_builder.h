// Builds ICE! files by hand from bits and bytes in decode order, so that tests can state
// a stream the way the format describes it (flags, fields, literal bytes) for cases
// no packer writes: picture modes, the 2.1x long-word stream, damaged data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sndh {

class IceStreamBuilder {
 public:
  // unit_bytes: 1 for the 2.4 byte stream, 4 for the 2.1x long-word stream.
  explicit IceStreamBuilder(int unit_bytes = 1);

  // Bits given as a string of '0' and '1' (other characters are ignored).
  IceStreamBuilder& Bits(const std::string& bits);
  IceStreamBuilder& Value(uint32_t value, int count);  // MSB first
  IceStreamBuilder& Bytes(const std::string& bytes);   // literal bytes, in file order

  // The whole file: magic, packed length, the given unpacked length, stream.
  std::vector<uint8_t> File(const char* magic, uint32_t unpacked_length) const;

 private:
  void PutBit(int bit);

  int unit_bits_;
  std::vector<std::vector<uint8_t>> units_;  // bit units and single literal bytes
  std::vector<bool> is_bit_unit_;
  size_t current_ = 0;  // index of the bit unit being filled
  int used_ = 0;
};

}  // namespace sndh
