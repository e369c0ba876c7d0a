// The 12-byte ICE! header and the status texts.
#include <cstring>

#include "ice.h"

namespace sndh {

namespace {

// Assembles four bytes most significant first, so bytes 00 00 01 0C give 268; it reads p[0..3]
// without checks, which the size test in IceReadHeader covers.
uint32_t ReadBig32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

// No default case: a value outside the enum leaves the switch and gets the fallback text.
const char* IceStatusText(IceStatus status) {
  switch (status) {
    case IceStatus::Ok: return "ok";
    case IceStatus::TooShort: return "too short for an ICE! header";
    case IceStatus::BadMagic: return "not ICE! packed data";
    case IceStatus::PackedLengthTooSmall: return "packed length leaves no packed data";
    case IceStatus::PackedLengthBeyondData: return "packed length exceeds the data";
    case IceStatus::TooLarge: return "unpacked length too large";
    case IceStatus::LengthsDisagree: return "unpacked length impossible for the packed length";
    case IceStatus::ZeroFirstByte: return "packed data starts with a zero bit buffer";
    case IceStatus::StreamExhausted: return "packed data ends before the output is complete";
    case IceStatus::LiteralOverrun: return "literal run longer than the output";
    case IceStatus::MatchOverrun: return "match longer than the output";
    case IceStatus::MatchSourceOutside: return "match copies from outside the output";
    case IceStatus::PictureTooLarge: return "picture transform larger than the output";
    case IceStatus::StreamNotConsumed: return "packed data left over after the output is complete";
    case IceStatus::RunTooLong: return "data has a stretch too long for one literal run";
  }
  return "unknown status";
}

// The checks run in a fixed order, so the first failing one decides the status; *header is written
// only on Ok, and a null header just validates.
IceStatus IceReadHeader(const uint8_t* data, size_t size, IceHeader* header) {
  // At least 13 bytes guarantees the two length fields at offsets 4..11 can be read.
  if (data == nullptr || size < kIceHeaderSize + 1) return IceStatus::TooShort;
  IceHeader h;
  if (std::memcmp(data, "ICE!", 4) == 0) {
    h.magic = IceMagic::Ice24;
  } else if (std::memcmp(data, "Ice!", 4) == 0) {
    h.magic = IceMagic::IceLower;
  } else if (std::memcmp(data, "SHE!", 4) == 0 || std::memcmp(data, "TMM!", 4) == 0 ||
             std::memcmp(data, "TSM!", 4) == 0) {
    h.magic = IceMagic::Clone21;
  } else {
    return IceStatus::BadMagic;
  }
  h.packed_length = ReadBig32(data + 4);
  h.unpacked_length = ReadBig32(data + 8);
  // 13 or more leaves at least one stream byte after the 12-byte header.
  if (h.packed_length < kIceHeaderSize + 1) return IceStatus::PackedLengthTooSmall;
  if (h.packed_length > size) return IceStatus::PackedLengthBeyondData;
  // The cap is tested before the ratio test below, which uses 64-bit products; packed length 13
  // gives one stream byte, so at most 394 unpacked bytes pass.
  if (h.unpacked_length > kIceMaxUnpacked) return IceStatus::TooLarge;
  // Refused before the output is allocated: a 13-byte file cannot claim megabytes.
  if (uint64_t{h.unpacked_length} > uint64_t{h.packed_length - kIceHeaderSize} * 394)
    return IceStatus::LengthsDisagree;
  if (header) *header = h;
  return IceStatus::Ok;
}

}  // namespace sndh
