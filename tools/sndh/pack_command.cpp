// sndh pack and sndh unpack: ICE! packing of any file, SNDH or not.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "ice.h"
#include "tune_file.h"

namespace sndh {

namespace {

int ReadAll(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Complain(path, "cannot be read", kExitIo);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return kExitOk;
}

}  // namespace

int RunPack(const std::string& in, const std::string& out) {
  std::vector<uint8_t> plain, packed;
  if (const int read = ReadAll(in, &plain); read != kExitOk) return read;
  IceHeader header;
  if (IceReadHeader(plain.data(), plain.size(), &header) == IceStatus::Ok)
    return Complain(in, "already ICE!-packed", kExitBadPacking);
  if (const IceStatus status = IcePack(plain.data(), plain.size(), &packed);
      status != IceStatus::Ok)
    return Complain(in, std::string("cannot be packed: ") + IceStatusText(status), kExitBadPacking);
  if (const int wrote = WriteFileBytes(out, packed); wrote != kExitOk) return wrote;
  std::printf("sndh: wrote %s (%zu bytes packed from %zu)\n", out.c_str(), packed.size(),
              plain.size());
  return kExitOk;
}

int RunUnpack(const std::string& in, const std::string& out) {
  std::vector<uint8_t> packed, plain;
  if (const int read = ReadAll(in, &packed); read != kExitOk) return read;
  if (const IceStatus status = IceDepack(packed.data(), packed.size(), &plain);
      status != IceStatus::Ok)
    return Complain(in, std::string("bad ICE! packing: ") + IceStatusText(status), kExitBadPacking);
  if (const int wrote = WriteFileBytes(out, plain); wrote != kExitOk) return wrote;
  std::printf("sndh: wrote %s (%zu bytes unpacked from %zu)\n", out.c_str(), plain.size(),
              packed.size());
  return kExitOk;
}

}  // namespace sndh
