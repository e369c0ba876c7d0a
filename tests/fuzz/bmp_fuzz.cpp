// libFuzzer entry point for the BMP decoder: any bytes must give a status and
// never a read or write out of bounds; a decoded picture must be consistent.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixels/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BmpInfo probed;
  const BmpStatus probe = ProbeBmp(data, size, &probed);

  BmpInfo info;
  std::vector<Colour> pixels;
  const BmpStatus status = DecodeBmp(data, size, &info, &pixels);
  // The probe reads the same headers: it may only fail where decoding fails.
  if (probe != BmpStatus::Ok && status != probe) __builtin_trap();
  if (BmpStatusText(status) == nullptr) __builtin_trap();
  if (status != BmpStatus::Ok) {
    if (!pixels.empty()) __builtin_trap();
    return 0;
  }
  if (info.width <= 0 || info.height <= 0) __builtin_trap();
  if (static_cast<std::int64_t>(info.width) * info.height > kMaxBmpPixels) __builtin_trap();
  if (pixels.size() != static_cast<std::size_t>(info.width) * info.height) __builtin_trap();
  for (Colour c : pixels)
    if (c >> 24) __builtin_trap();  // every picture is 24-bit: top byte 0
  return 0;
}
