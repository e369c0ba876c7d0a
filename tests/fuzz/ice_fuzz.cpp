// libFuzzer entry point for the ICE! depacker: any bytes must give a status and never a
// read or write out of bounds. Whatever unpacks must also survive a round trip through
// our own packer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ice.h"

using sndh::IceDepack;
using sndh::IceHeader;
using sndh::IcePack;
using sndh::IceStatus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IceHeader header;
  const IceStatus header_status = IceReadHeader(data, size, &header);

  std::vector<std::uint8_t> out;
  const IceStatus status = IceDepack(data, size, &out);
  if (IceStatusText(status) == nullptr) __builtin_trap();
  // The header check is the depacker's first step: it may only fail where depacking fails.
  if (header_status != IceStatus::Ok && status != header_status) __builtin_trap();
  if (status != IceStatus::Ok) {
    if (!out.empty()) __builtin_trap();
    return 0;
  }
  if (out.size() != header.unpacked_length) __builtin_trap();

  if (out.size() > (1u << 16)) return 0;  // keep the runs fast: big outputs are rare here
  std::vector<std::uint8_t> packed, again;
  const IceStatus pack_status = IcePack(out.data(), out.size(), &packed);
  if (pack_status == IceStatus::RunTooLong) return 0;  // legitimately unpackable data
  if (pack_status != IceStatus::Ok) __builtin_trap();
  if (IceDepack(packed.data(), packed.size(), &again) != IceStatus::Ok) __builtin_trap();
  if (again != out) __builtin_trap();
  return 0;
}
