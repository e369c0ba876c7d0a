#pragma once
#include <cstddef>
#include <cstdint>

#include "loader/module_platform.h"

// Maps a Windows DLL whose file image lies in memory: headers and sections in
// a fresh region, base relocations when it cannot sit at its preferred base,
// imports bound through three hooks, page protections, the entry point run.
// Failures give a null result and a last-error code (ModuleLastError).
//
// The 32-bit Windows build maps PE32 images and the 64-bit one PE32+ images;
// each refuses the other layout (ERROR_BAD_EXE_FORMAT) before it allocates
// anything. A stand-in platform may accept both, for tests.

// One mapped image, allocated by the loader and owned by the caller until
// UnloadModule.
struct InMemoryModule {
  std::uint8_t* ntHeaders;  // the PE signature inside the mapped headers
  std::uint8_t* imageBase;  // start of the image region
  void** libraries;         // handles opened for the imports, in descriptor order
  std::int32_t libraryCount;
  std::int32_t attached;  // 1 once the entry point accepted the attach
  OpenLibraryHook openLibrary;
  ResolveSymbolHook resolveSymbol;
  CloseLibraryHook closeLibrary;
  void* userData;  // handed unchanged to every hook call
};

// Page protection by section characteristics: index executable * 4 +
// readable * 2 + writable.
extern const std::uint32_t SectionProtectionTable[8];

// Loads with LoadLibraryA, GetProcAddress and FreeLibrary as the hooks.
InMemoryModule* LoadModuleFromMemory(const void* image);
InMemoryModule* LoadModuleFromMemoryWithHooks(const void* image, OpenLibraryHook openLibrary,
                                              ResolveSymbolHook resolveSymbol,
                                              CloseLibraryHook closeLibrary, void* userData);

// The same for an image whose length is known: nothing past `imageSize`
// bytes is read, and an image whose headers claim more fails with
// ERROR_BAD_EXE_FORMAT before anything is allocated.
InMemoryModule* LoadModuleFromMemorySized(const void* image, std::size_t imageSize,
                                          OpenLibraryHook openLibrary,
                                          ResolveSymbolHook resolveSymbol,
                                          CloseLibraryHook closeLibrary, void* userData);

// The address of the named export (names compared without regard to letter
// case, the first equal name in table order wins), or null with
// ERROR_PROC_NOT_FOUND. Forwarders are not followed. Tables that the image's
// own page protections made unreadable count as not found.
void* FindModuleExport(const InMemoryModule* module, const char* name);

// Runs the detach, closes the imported libraries, releases the region and the
// record. A null module does nothing. Returns 0.
int UnloadModule(InMemoryModule* module);

// The steps of a load, on a record whose headers are already mapped. They
// keep every read and write inside the image region; an image that would
// reach outside it makes them fail with ERROR_BAD_EXE_FORMAT.

// Copies each section to imageBase + VirtualAddress (or zero-fills one
// SectionAlignment for a section without raw data) and records where it went.
bool PlaceSections(InMemoryModule* module, const std::uint8_t* image);
// Adds `delta` (wrapping at the image's pointer width) to every absolute
// address that the base-relocation directory lists.
bool ApplyBaseRelocations(InMemoryModule* module, std::uint64_t delta);
// Opens each imported library and fills the import address tables.
bool BindImports(InMemoryModule* module);
// Gives each section its page protection; decommits discardable sections.
void ProtectSections(InMemoryModule* module);
