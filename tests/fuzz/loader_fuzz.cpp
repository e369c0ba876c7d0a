// libFuzzer entry point for the in-memory module loader, on the recording stand-in for
// the Windows services: any bytes either load, answer export lookups and unload, or
// fail with a last-error code; either way nothing stays reserved, allocated or open.
// Entry points are only recorded, never run.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "loader/module_loader.h"
#include "recording_platform.h"

namespace {

// Larger images only make the runs slow (the region is mapped and partly zeroed).
constexpr std::uint32_t kLargestImage = 16u << 20;

struct Libraries {
  int open = 0;
  char symbol = 0;  // its address stands for every resolved symbol
};

void* Open(const char* name, void* user) {
  if (std::strcmp(name, "missing.dll") == 0) return nullptr;
  auto* libraries = static_cast<Libraries*>(user);
  ++libraries->open;
  return libraries;
}
void* Resolve(void* library, const char* symbol, void*) {
  if (!IsOrdinalSymbol(symbol) && std::strcmp(symbol, "Missing") == 0) return nullptr;
  return &static_cast<Libraries*>(library)->symbol;
}
void Close(void*, void* user) { --static_cast<Libraries*>(user)->open; }

std::uint32_t SizeOfImage(const std::uint8_t* data, std::size_t size) {
  std::uint32_t lfanew = 0, sizeOfImage = 0;
  if (size < 0x40) return 0;
  std::memcpy(&lfanew, data + 0x3C, 4);
  if (std::uint64_t{lfanew} + 24 + 60 > size) return 0;
  std::memcpy(&sizeOfImage, data + lfanew + 24 + 56, 4);
  return sizeOfImage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (SizeOfImage(data, size) > kLargestImage) return 0;
  standin::Settings settings;
  settings.runEntryPoints = false;      // the image's code is never run
  settings.refusePreferredBase = true;  // the stand-in chooses where regions go
  standin::Install(settings);
  Libraries libraries;
  InMemoryModule* module = LoadModuleFromMemorySized(data, size, Open, Resolve, Close, &libraries);
  if (module == nullptr) {
    if (ModuleLastError() == 0) __builtin_trap();
  } else {
    for (const char* name : {"playVRELMusicMem", "Value", "VALUE", "a", ""})
      FindModuleExport(module, name);
    UnloadModule(module);
  }
  if (standin::LiveRegions() != 0 || standin::LiveRecords() != 0 || standin::LiveArrays() != 0 ||
      libraries.open != 0)
    __builtin_trap();
  standin::Uninstall();
  return 0;
}
