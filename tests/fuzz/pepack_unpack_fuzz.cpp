// libFuzzer entry point for the packed-image stub's unpacking (tools/pepack/stub): any
// bytes must give a status and never a read or write outside the image.
//   first byte even: the rest is a stub section as found in an image (info block,
//     payload, scratch), its checksums made to match when bit 1 is set so that the
//     damage reaches the segment checks, the decoder and the relocations;
//   first byte odd: the rest is split into data and damage. The data is packed into a
//     valid one-segment image (ICE! stream or stored), up to 8 damage bytes are
//     xored into the payload and the checksums made to match. Undamaged, it must
//     unpack to exactly the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ice.h"
#include "image_unpack.h"

namespace {

constexpr std::uint32_t kImageSize = 1u << 16;
constexpr std::uint32_t kInfoRva = 0x1000;

void FixChecksums(std::vector<std::uint8_t>& image) {
  PackInfo info;
  std::memcpy(&info, &image[kInfoRva], sizeof info);
  if (info.payloadRva <= kImageSize && info.payloadSize <= kImageSize - info.payloadRva)
    info.payloadAdler32 = PackAdler32(&image[info.payloadRva], info.payloadSize);
  info.infoAdler32 = PackInfoChecksum(&info);
  std::memcpy(&image[kInfoRva], &info, sizeof info);
}

void RawSection(const std::uint8_t* data, std::size_t size, bool fixChecksums) {
  std::vector<std::uint8_t> image(kImageSize, 0);
  std::memcpy(&image[kInfoRva], data, std::min<std::size_t>(size, kImageSize - kInfoRva));
  if (fixChecksums) FixChecksums(image);
  PackUnpackImage(image.data(), image.size(), kInfoRva, 0x10000000u);
}

void PackedData(const std::uint8_t* data, std::size_t size) {
  const std::size_t damageBytes = std::min<std::size_t>(size / 2, 8);
  const std::uint8_t* damage = data + size - damageBytes;
  const std::size_t plainSize = std::min<std::size_t>(size - damageBytes, 0x4000);
  std::vector<std::uint8_t> stream;
  const bool packed = sndh::IcePack(data, plainSize, &stream) == sndh::IceStatus::Ok;
  if (!packed) stream.assign(data, data + plainSize);

  std::vector<std::uint8_t> image(kImageSize, 0);
  PackInfo info{};
  info.magic = PEPACK_MAGIC;
  info.infoRva = kInfoRva;
  info.imageSize = kImageSize;
  info.payloadRva = kInfoRva + PEPACK_INFO_SIZE;
  info.segmentCount = 1;
  PackSegment segment{};
  segment.destRva = 0x8000;
  segment.regionSize = 0x4000;
  segment.unpackedSize = static_cast<std::uint32_t>(plainSize);
  segment.streamOffset = sizeof segment;
  segment.streamSize = static_cast<std::uint32_t>(stream.size());
  segment.stored = packed ? 0 : 1;
  info.payloadSize = static_cast<std::uint32_t>(sizeof segment + stream.size());
  std::memcpy(&image[kInfoRva], &info, sizeof info);
  std::memcpy(&image[info.payloadRva], &segment, sizeof segment);
  std::memcpy(&image[info.payloadRva + sizeof segment], stream.data(), stream.size());
  bool damaged = false;
  for (std::size_t i = 0; i + 1 < damageBytes; i += 2) {
    const std::uint32_t at = info.payloadRva + damage[i] * info.payloadSize / 256;
    image[at] ^= damage[i + 1];
    damaged = damaged || damage[i + 1] != 0;
  }
  FixChecksums(image);
  const PackStatus status = PackUnpackImage(image.data(), image.size(), kInfoRva, 0x10000000u);
  if (!damaged && (status != PACK_OK || std::memcmp(&image[0x8000], data, plainSize) != 0))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  if ((data[0] & 1) == 0) {
    RawSection(data + 1, size - 1, (data[0] & 2) != 0);
  } else {
    PackedData(data + 1, size - 1);
  }
  return 0;
}
