#pragma once
#include <cstddef>
#include <cstdint>

// The operating-system services that the in-memory module loader
// (loader/module_loader.h) needs, as a table of plain functions. The Windows
// layer supplies the real ones (platform/win32/win32_module_ops.cpp); tests put
// a recording stand-in in their place (loader/module_platform.h).

// The library hooks through which a mapped image reaches other libraries.
// `symbol` is either the address of an 8-bit, zero-terminated name or, for an
// import by ordinal, the ordinal itself (a value below 0x10000), the way
// GetProcAddress takes it. `userData` is handed on unchanged.
using OpenLibraryHook = void* (*)(const char* name, void* userData);
using ResolveSymbolHook = void* (*)(void* library, const char* symbol, void* userData);
using CloseLibraryHook = void (*)(void* library, void* userData);

// An import by ordinal travels in the symbol argument as a small integer.
inline bool IsOrdinalSymbol(const char* symbol) {
  return reinterpret_cast<std::uintptr_t>(symbol) < 0x10000;
}
inline std::uint16_t SymbolOrdinal(const char* symbol) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(symbol));
}
inline const char* OrdinalSymbol(std::uint16_t ordinal) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(ordinal));
}

// Last-error codes, the Windows values.
constexpr std::uint32_t kErrorOutOfMemory = 14;
constexpr std::uint32_t kErrorModNotFound = 126;
constexpr std::uint32_t kErrorProcNotFound = 127;
constexpr std::uint32_t kErrorBadExeFormat = 193;
constexpr std::uint32_t kErrorDllInitFailed = 1114;

// Page protections, the Windows values.
constexpr std::uint32_t kPageNoAccess = 0x01;
constexpr std::uint32_t kPageReadOnly = 0x02;
constexpr std::uint32_t kPageReadWrite = 0x04;
constexpr std::uint32_t kPageWriteCopy = 0x08;
constexpr std::uint32_t kPageExecute = 0x10;
constexpr std::uint32_t kPageExecuteRead = 0x20;
constexpr std::uint32_t kPageExecuteReadWrite = 0x40;
constexpr std::uint32_t kPageExecuteWriteCopy = 0x80;
constexpr std::uint32_t kPageNoCache = 0x200;

// Optional-header magic numbers: the two image layouts.
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;

struct ModulePlatform {
  // The one image layout this platform maps (kPe32Magic or kPe32PlusMagic),
  // or 0 for both (stand-ins that never run the image's code in place).
  std::uint16_t imageMagic;
  // Reserves and commits `size` bytes read-write at `address`, or anywhere
  // when `address` is null; returns the start, or null.
  void* (*reserveRegion)(void* address, std::size_t size);
  // Commits `size` bytes read-write inside a region; returns the start
  // rounded down to its page, or null.
  void* (*commit)(void* address, std::size_t size);
  void (*decommit)(void* address, std::size_t size);
  // Releases a whole region, given its start.
  void (*releaseRegion)(void* regionStart);
  // Sets a page protection (the Windows value); false when it could not.
  bool (*protect)(void* address, std::size_t size, std::uint32_t protection);
  // Whether `size` bytes at `address` can be read.
  bool (*isReadable)(const void* address, std::size_t size);
  // The record's allocation: the process heap on Windows.
  void* (*allocateRecord)(std::size_t size);
  void (*freeRecord)(void* record);
  // The library-handle array's growth and release (realloc and free).
  void* (*resizeArray)(void* array, std::size_t size);
  void (*freeArray)(void* array);
  void (*setLastError)(std::uint32_t code);
  std::uint32_t (*lastError)();
  // Calls a DLL entry point with (module handle, reason, null) where the
  // image's machine (the file header's Machine field) can run here, and
  // returns its result; where it cannot, the attach is refused (0).
  std::int32_t (*callEntryPoint)(void* entry, std::uint16_t machine, void* moduleHandle,
                                 std::uint32_t reason);
  // The default library hooks: LoadLibraryA, GetProcAddress, FreeLibrary.
  OpenLibraryHook openLibrary;
  ResolveSymbolHook resolveSymbol;
  CloseLibraryHook closeLibrary;
};

// The build's own services: the Windows ones in the Windows builds; on other
// systems a table that can map nothing (loader/module_platform_unavailable.cpp).
const ModulePlatform& SystemModulePlatform();
