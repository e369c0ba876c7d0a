// ICE! packed data: the depacker for the 2.4 byte stream (magic "ICE!", and "Ice!" from
// the 2.2/2.35 packers), the older 2.1x long-word stream ("Ice!", "SHE!", "TMM!",
// "TSM!"), picture mode, and a packer that writes the 2.4 format.
//
// Layout: "ICE!", packed length (big-endian, header included), unpacked length
// (big-endian), then the stream, which is read backwards from the packed length down to
// offset 12 and fills the output backwards from its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sndh {

// Larger unpacked lengths are refused before anything is allocated.
inline constexpr uint32_t kIceMaxUnpacked = 16u << 20;
inline constexpr size_t kIceHeaderSize = 12;

enum class IceStatus {
  Ok,
  TooShort,                // fewer than 12 header bytes plus one stream byte
  BadMagic,                // none of the known four-letter marks
  PackedLengthTooSmall,    // the header's packed length leaves no stream byte
  PackedLengthBeyondData,  // the header's packed length exceeds the bytes given
  TooLarge,                // unpacked length above kIceMaxUnpacked
  LengthsDisagree,         // more unpacked bytes than any stream of that length can hold
  ZeroFirstByte,           // the stream's first buffer unit is 0: no packer writes that
  StreamExhausted,         // the decoder needed bytes below offset 12
  LiteralOverrun,          // a literal run longer than the output still to fill
  MatchOverrun,            // a match longer than the output still to fill
  MatchSourceOutside,      // a match copying from beyond the data decoded so far
  PictureTooLarge,         // the picture transform covers more than the output
  StreamNotConsumed,       // the output is full but stream bytes are left over
  RunTooLong,              // packer: more than 33037 bytes in a row without any match
};

const char* IceStatusText(IceStatus status);

enum class IceMagic {
  Ice24,     // "ICE!": the 2.4 byte stream
  IceLower,  // "Ice!": the 2.4 byte stream (2.2/2.35) or the 2.1x stream (2.1x)
  Clone21,   // "SHE!", "TMM!", "TSM!": the 2.1x stream
};

struct IceHeader {
  IceMagic magic = IceMagic::Ice24;
  uint32_t packed_length = 0;  // header included
  uint32_t unpacked_length = 0;
};

// Checks the magic and the two lengths against `size`, the cap and each other (the
// cheapest token yields 1033 bytes for 21 bits, so no stream expands more than 394
// times). Bytes beyond the packed length are allowed (files often carry padding or
// metadata after it).
IceStatus IceReadHeader(const uint8_t* data, size_t size, IceHeader* header);

// Unpacks a whole ICE! file into `out` (resized to the unpacked length). On any error
// `out` is left empty. Never reads outside [data, data + size).
IceStatus IceDepack(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

// Packs `size` bytes into a complete "ICE!" 2.4 file in `out` (greedy parse, picture
// flag off). Fails with TooLarge above the cap and RunTooLong when the data has a
// stretch the format cannot express; the caller should then keep the data unpacked.
IceStatus IcePack(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

}  // namespace sndh
