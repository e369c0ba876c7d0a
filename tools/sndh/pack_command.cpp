// sndh pack and sndh unpack: ICE! packing of any file, SNDH or not.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "tune_file.h"

namespace sndh {

namespace {

// Reads the whole file; a file that cannot be opened is reported and gives kExitIo.
int ReadAll(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Complain(path, "cannot be read", kExitIo);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return kExitOk;
}

}  // namespace

// The library's buffer as bytes, freed here.
std::vector<uint8_t> TakeBuffer(void* buffer, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // The bytes are copied first, then the library's buffer is freed here, so callers must not free
  // it again.
  std::vector<uint8_t> copy(bytes, bytes + size);
  SndhFree(buffer);
  return copy;
}

// A kSndhBadPacking result is reported as input that is already packed; any other failure carries
// the library's text. Both exit with kExitBadPacking, and the output file is written only after
// packing succeeds.
int RunPack(const std::string& in, const std::string& out) {
  std::vector<uint8_t> plain;
  if (const int read = ReadAll(in, &plain); read != kExitOk) return read;
  void* buffer = nullptr;
  size_t size = 0;
  if (const SndhResult result = SndhIcePack(plain.data(), plain.size(), &buffer, &size);
      result != kSndhOk)
    return Complain(in,
                    result == kSndhBadPacking ? std::string("already ICE!-packed")
                                              : std::string("cannot be packed: ") +
                                                    SndhResultText(result),
                    kExitBadPacking);
  // The buffer is taken only on success; on failure nothing is freed here.
  const std::vector<uint8_t> packed = TakeBuffer(buffer, size);
  if (const int wrote = WriteFileBytes(out, packed); wrote != kExitOk) return wrote;
  std::printf("sndh: wrote %s (%zu bytes packed from %zu)\n", out.c_str(), packed.size(),
              plain.size());
  return kExitOk;
}

// Mirrors RunPack; every unpacking failure is reported with the library's text and
// kExitBadPacking.
int RunUnpack(const std::string& in, const std::string& out) {
  std::vector<uint8_t> packed;
  if (const int read = ReadAll(in, &packed); read != kExitOk) return read;
  void* buffer = nullptr;
  size_t size = 0;
  if (const SndhResult result = SndhIceUnpack(packed.data(), packed.size(), &buffer, &size);
      result != kSndhOk)
    return Complain(in, SndhResultText(result), kExitBadPacking);
  const std::vector<uint8_t> plain = TakeBuffer(buffer, size);
  if (const int wrote = WriteFileBytes(out, plain); wrote != kExitOk) return wrote;
  std::printf("sndh: wrote %s (%zu bytes unpacked from %zu)\n", out.c_str(), plain.size(),
              packed.size());
  return kExitOk;
}

}  // namespace sndh
