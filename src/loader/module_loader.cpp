#include "loader/module_loader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "loader/pe_image.h"

const std::uint32_t SectionProtectionTable[8] = {
    kPageNoAccess,   // not executable, not readable, not writable
    kPageWriteCopy,  // writable
    kPageReadOnly,   // readable
    kPageReadWrite,  // readable, writable
    kPageExecute,    // executable
    kPageExecuteWriteCopy, kPageExecuteRead, kPageExecuteReadWrite,
};

namespace {

const ModulePlatform& Platform() { return CurrentModulePlatform(); }

// The granularity of page protections on the machines the loader maps for.
constexpr std::uint64_t kPageSize = 4096;

// The headers of a mapped module, read from its own copy.
pe::Headers MappedHeaders(const InMemoryModule* module) {
  pe::Headers h;
  pe::ReadHeaders(module->ntHeaders, &h);
  return h;
}

// Whether [rva, rva + size) lies inside the image region.
bool InImage(const pe::Headers& h, std::uint64_t rva, std::uint64_t size) {
  return rva <= h.sizeOfImage && size <= h.sizeOfImage - rva;
}

// Whether the loader may write [rva, rva + size): inside the image and past
// the headers, so that no write can change what the later steps read.
bool InBody(const pe::Headers& h, std::uint64_t rva, std::uint64_t size) {
  return rva >= h.sizeOfHeaders && InImage(h, rva, size);
}

// Whether a zero-terminated string starts at `rva` and ends inside the image.
bool StringInImage(const InMemoryModule* module, const pe::Headers& h, std::uint32_t rva) {
  if (rva >= h.sizeOfImage) return false;
  return std::memchr(module->imageBase + rva, 0, h.sizeOfImage - rva) != nullptr;
}

// Whether [rva, rva + size) lies inside the image and its pages can be read
// now, after the image's own protections were set.
bool Readable(const InMemoryModule* module, const pe::Headers& h, std::uint64_t rva,
              std::uint64_t size) {
  return InImage(h, rva, size) &&
         (size == 0 || Platform().isReadable(module->imageBase + rva, size));
}

std::uint8_t* SectionHeader(const InMemoryModule* module, const pe::Headers& h, int index) {
  return module->ntHeaders + h.sectionTable() +
         pe::kSectionHeaderSize * static_cast<std::size_t>(index);
}

// The bytes that PlaceSections copies or zero-fills for a section.
std::uint64_t PlacedSize(const pe::Headers& h, const std::uint8_t* section) {
  const std::uint32_t raw = pe::Read32(section + pe::kSectionSizeOfRawData);
  if (raw != 0) return raw;
  return h.sectionAlignment > 0 ? static_cast<std::uint64_t>(h.sectionAlignment) : 0;
}

bool Fail(std::uint32_t code) {
  Platform().setLastError(code);
  return false;
}

// Whether protecting or decommitting a section would leave the headers unreadable:
// protections apply to whole pages, and every later step (lookups, the unload)
// reads the headers from the mapped copy. Such an image is refused before anything
// is allocated, which keeps the headers readable for the module's whole life.
bool TakesHeadersAway(const pe::Headers& h, std::uint32_t va, std::uint32_t flags) {
  const std::uint64_t headerPagesEnd =
      (std::uint64_t{h.sizeOfHeaders} + kPageSize - 1) / kPageSize * kPageSize;
  if (va >= headerPagesEnd) return false;
  const bool readable = (flags & (pe::kScnMemRead | pe::kScnMemWrite)) != 0;
  return (flags & pe::kScnMemDiscardable) != 0 || !readable;
}

// Checks, before anything is allocated, that the image is one this platform
// maps, that its headers and sections fit inside SizeOfImage, and that what
// is copied from the source lies within its `size` bytes (SIZE_MAX when the
// caller does not know the length and trusts the headers).
bool CheckImage(const std::uint8_t* image, std::size_t size, pe::Headers* h,
                std::uint32_t* lfanew) {
  if (image == nullptr || size < pe::kLfanewOffset + 4 || pe::Read16(image) != pe::kDosMagic)
    return false;
  *lfanew = pe::Read32(image + pe::kLfanewOffset);
  const std::uint64_t optional = std::uint64_t{*lfanew} + pe::kOptionalHeader;
  if (optional + 2 > size) return false;
  const std::uint8_t* nt = image + *lfanew;
  if (pe::Read32(nt) != pe::kNtSignature) return false;
  if (optional + pe::Read16(nt + pe::kSizeOfOptionalHeader) > size) return false;
  if (!pe::ReadHeaders(nt, h)) return false;
  const std::uint16_t wanted = Platform().imageMagic;
  if (wanted != 0 && h->magic != wanted) return false;
  if (h->sizeOfImage == 0 || h->sizeOfHeaders > h->sizeOfImage) return false;
  const std::uint64_t tableEnd = std::uint64_t{*lfanew} + h->sectionTable() +
                                 std::uint64_t{pe::kSectionHeaderSize} * h->sectionCount;
  if (tableEnd > h->sizeOfHeaders || h->sizeOfHeaders > size) return false;
  if (h->entryPoint >= h->sizeOfImage) return false;
  for (int i = 0; i < h->sectionCount; ++i) {
    const std::uint8_t* section =
        nt + h->sectionTable() + pe::kSectionHeaderSize * static_cast<std::size_t>(i);
    const std::uint32_t va = pe::Read32(section + pe::kSectionVirtualAddress);
    if (!InBody(*h, va, PlacedSize(*h, section))) return false;
    const std::uint64_t rawEnd = std::uint64_t{pe::Read32(section + pe::kSectionPointerToRawData)} +
                                 pe::Read32(section + pe::kSectionSizeOfRawData);
    if (rawEnd > size) return false;
    if (TakesHeadersAway(*h, va, pe::Read32(section + pe::kSectionCharacteristics))) return false;
  }
  return true;
}

// The section's address as the 32-bit field of its mapped header keeps it.
// PE32 images hold the whole address; a PE32+ image its low 32 bits.
void RecordPlacement(std::uint8_t* section, const std::uint8_t* address) {
  pe::Write32(section + pe::kSectionVirtualSize,
              static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address)));
}

std::int32_t CallEntryPoint(const InMemoryModule* module, const pe::Headers& h,
                            std::uint32_t reason) {
  return Platform().callEntryPoint(module->imageBase + h.entryPoint, h.machine, module->imageBase,
                                   reason);
}

// Opens one import descriptor's library and fills its address table.
bool BindDescriptor(InMemoryModule* module, const pe::Headers& h, const std::uint8_t* descriptor) {
  const ModulePlatform& platform = Platform();
  const std::uint32_t nameRva = pe::Read32(descriptor + pe::kImportName);
  if (!StringInImage(module, h, nameRva)) return Fail(kErrorBadExeFormat);
  void* library = module->openLibrary(reinterpret_cast<const char*>(module->imageBase + nameRva),
                                      module->userData);
  if (library == nullptr) return Fail(kErrorModNotFound);
  const std::size_t grown = sizeof(void*) * (static_cast<std::size_t>(module->libraryCount) + 1);
  void** libraries = static_cast<void**>(platform.resizeArray(module->libraries, grown));
  if (libraries == nullptr) {
    module->closeLibrary(library, module->userData);
    return Fail(kErrorOutOfMemory);
  }
  module->libraries = libraries;
  libraries[module->libraryCount++] = library;

  const std::uint32_t firstThunk = pe::Read32(descriptor + pe::kImportFirstThunk);
  const std::uint32_t originalFirstThunk = pe::Read32(descriptor + pe::kImportOriginalFirstThunk);
  const std::uint64_t lookup = originalFirstThunk != 0 ? originalFirstThunk : firstThunk;
  const std::uint64_t step = h.thunkSize();
  const std::uint64_t ordinalFlag = h.wide() ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 31);
  for (std::uint64_t i = 0;; ++i) {
    const std::uint64_t entryRva = lookup + i * step;
    const std::uint64_t slotRva = firstThunk + i * step;
    if (!InImage(h, entryRva, step)) return Fail(kErrorBadExeFormat);
    const std::uint8_t* entryAt = module->imageBase + entryRva;
    const std::uint64_t entry = h.wide() ? pe::Read64(entryAt) : pe::Read32(entryAt);
    if (entry == 0) return true;
    if (!InBody(h, slotRva, step)) return Fail(kErrorBadExeFormat);
    const char* symbol;
    if ((entry & ordinalFlag) != 0) {
      symbol = OrdinalSymbol(static_cast<std::uint16_t>(entry & 0xFFFF));
    } else {
      // The name follows the 16-bit hint.
      if (entry > 0xFFFFFFFFu - 2 ||
          !StringInImage(module, h, static_cast<std::uint32_t>(entry + 2))) {
        return Fail(kErrorBadExeFormat);
      }
      symbol = reinterpret_cast<const char*>(module->imageBase + entry + 2);
    }
    void* address = module->resolveSymbol(library, symbol, module->userData);
    if (address == nullptr) return Fail(kErrorProcNotFound);
    const std::uint64_t value = reinterpret_cast<std::uintptr_t>(address);
    if (h.wide()) {
      pe::Write64(module->imageBase + slotRva, value);
    } else {
      pe::Write32(module->imageBase + slotRva, static_cast<std::uint32_t>(value));
    }
  }
}

// A mapped image's export directory with its tables, checked once for a lookup.
struct ExportTable {
  std::uint32_t rva;  // the directory: a linker puts its tables and names inside
  std::uint32_t size;
  const std::uint8_t* end;  // its end in the mapped image
  std::uint32_t functionCount;
  std::uint32_t nameCount;
  const std::uint8_t* functions;
  const std::uint8_t* names;
  const std::uint8_t* ordinals;
};

// Checks the export directory once: inside the image and readable as a whole, its
// tables inside it, so the name count is bounded by the directory's own size and no
// name needs a check of its own.
bool OpenExportTable(const InMemoryModule* module, const pe::Headers& h, const pe::Directory& dir,
                     ExportTable* t) {
  if (dir.size < pe::kExportDirectorySize || !Readable(module, h, dir.virtualAddress, dir.size))
    return false;
  const std::uint8_t* exports = module->imageBase + dir.virtualAddress;
  t->rva = dir.virtualAddress;
  t->size = dir.size;
  t->end = exports + dir.size;
  t->functionCount = pe::Read32(exports + pe::kExportNumberOfFunctions);
  t->nameCount = pe::Read32(exports + pe::kExportNumberOfNames);
  const auto inside = [&](std::uint32_t rva, std::uint64_t size, const std::uint8_t** at) {
    if (rva < dir.virtualAddress || rva - dir.virtualAddress > dir.size ||
        size > dir.size - (rva - dir.virtualAddress))
      return false;
    *at = module->imageBase + rva;
    return true;
  };
  return t->functionCount != 0 && t->nameCount != 0 &&
         inside(pe::Read32(exports + pe::kExportAddressOfFunctions), 4ull * t->functionCount,
                &t->functions) &&
         inside(pe::Read32(exports + pe::kExportAddressOfNames), 4ull * t->nameCount, &t->names) &&
         inside(pe::Read32(exports + pe::kExportAddressOfNameOrdinals), 2ull * t->nameCount,
                &t->ordinals);
}

// The name at position `i` of the name table, as far as it lies inside the directory
// (a name that does not reads as empty, one without a terminator ends at the end).
struct ExportName {
  const std::uint8_t* at;
  const std::uint8_t* end;
};
ExportName NameAt(const InMemoryModule* module, const ExportTable& t, std::uint32_t i) {
  const std::uint32_t rva = pe::Read32(t.names + 4ull * i);
  if (rva < t.rva || rva - t.rva >= t.size) return {t.end, t.end};
  return {module->imageBase + rva, t.end};
}

// Compares the first `length` bytes of `name` with `key` in byte order: negative,
// zero when `name` starts with them, positive.
int ComparePrefix(ExportName name, const char* key, std::size_t length) {
  for (std::size_t k = 0; k < length; ++k, ++name.at) {
    const int c = name.at < name.end ? *name.at : 0;
    const int want = static_cast<unsigned char>(key[k]);
    if (c != want) return c < want ? -1 : 1;
  }
  return 0;
}

// Case variants of the name explored before the lookup gives up: enough for every
// name an ordinary table holds, a bound on what a crafted table can make it do.
constexpr int kVariantBudget = 4096;

// The first position in [lo, hi) (entries that all start with key[0..depth)) whose
// name equals `name` without regard to letter case, or `none`. The name table is
// sorted in byte order, where upper-case letters come before lower-case ones: trying
// the upper-case spelling of each letter first finds the earliest equal name.
std::uint32_t FirstVariant(const InMemoryModule* module, const ExportTable& t, const char* name,
                           std::string& key, std::size_t depth, std::uint32_t lo, std::uint32_t hi,
                           int* budget) {
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  if (lo == hi || --*budget < 0) return kNone;
  if (name[depth] == 0) {
    const ExportName first = NameAt(module, t, lo);
    const bool ends = first.at + depth >= first.end || first.at[depth] == 0;
    return ends ? lo : kNone;
  }
  const unsigned char c = static_cast<unsigned char>(name[depth]);
  unsigned char spellings[2] = {c, c};
  if (c >= 'a' && c <= 'z') spellings[0] = static_cast<unsigned char>(c - 32);
  if (c >= 'A' && c <= 'Z') spellings[1] = static_cast<unsigned char>(c + 32);
  for (int s = 0; s < (spellings[0] == spellings[1] ? 1 : 2); ++s) {
    key[depth] = static_cast<char>(spellings[s]);
    const auto below = [&](std::uint32_t i, int bound) {
      return ComparePrefix(NameAt(module, t, i), key.data(), depth + 1) < bound;
    };
    // The sub-range of names that start with the longer key.
    std::uint32_t from = lo, to = hi;
    while (from < to) {
      const std::uint32_t mid = from + (to - from) / 2;
      if (below(mid, 0))
        from = mid + 1;
      else
        to = mid;
    }
    std::uint32_t past = from;
    to = hi;
    while (past < to) {
      const std::uint32_t mid = past + (to - past) / 2;
      if (below(mid, 1))
        past = mid + 1;
      else
        to = mid;
    }
    const std::uint32_t found = FirstVariant(module, t, name, key, depth + 1, from, past, budget);
    if (found != kNone) return found;
  }
  return kNone;
}

void* FindInExportTable(const InMemoryModule* module, const pe::Headers& h, const ExportTable& t,
                        const char* name) {
  std::string key(std::strlen(name), '\0');
  int budget = kVariantBudget;
  const std::uint32_t i = FirstVariant(module, t, name, key, 0, 0, t.nameCount, &budget);
  if (i == 0xFFFFFFFFu) return nullptr;
  const std::uint16_t index = pe::Read16(t.ordinals + 2ull * i);
  if (index >= t.functionCount) return nullptr;
  const std::uint32_t rva = pe::Read32(t.functions + 4ull * index);
  if (rva == 0 || rva >= h.sizeOfImage) return nullptr;
  return module->imageBase + rva;
}

}  // namespace

bool PlaceSections(InMemoryModule* module, const std::uint8_t* image) {
  const ModulePlatform& platform = Platform();
  const pe::Headers h = MappedHeaders(module);
  for (int i = 0; i < h.sectionCount; ++i) {
    std::uint8_t* section = SectionHeader(module, h, i);
    const std::uint32_t va = pe::Read32(section + pe::kSectionVirtualAddress);
    const std::uint32_t raw = pe::Read32(section + pe::kSectionSizeOfRawData);
    const std::uint64_t size = PlacedSize(h, section);
    if (!InBody(h, va, size)) return Fail(kErrorBadExeFormat);
    if (size == 0) continue;  // no raw data and no positive alignment: nothing to place
    // The region was committed whole when it was reserved, so this commit
    // cannot leave the section without memory; the section goes to its own
    // address whatever page start the commit reports.
    std::uint8_t* at = module->imageBase + va;
    platform.commit(at, static_cast<std::size_t>(size));
    if (raw == 0) {
      std::memset(at, 0, static_cast<std::size_t>(size));
    } else {
      const std::uint32_t from = pe::Read32(section + pe::kSectionPointerToRawData);
      std::memcpy(at, image + from, raw);
    }
    RecordPlacement(section, at);
  }
  return true;
}

bool ApplyBaseRelocations(InMemoryModule* module, std::uint64_t delta) {
  const pe::Headers h = MappedHeaders(module);
  const pe::Directory dir = pe::DirectoryOf(module->ntHeaders, h, pe::kBaseRelocationDirectory);
  if (dir.size == 0) return true;
  if (!InImage(h, dir.virtualAddress, dir.size)) return Fail(kErrorBadExeFormat);
  const std::uint8_t* blocks = module->imageBase + dir.virtualAddress;
  // The walk ends at a block whose page RVA is 0 or at the end of the
  // directory, whichever comes first.
  std::uint32_t offset = 0;
  while (dir.size - offset >= 8) {
    const std::uint32_t page = pe::Read32(blocks + offset);
    const std::uint32_t blockSize = pe::Read32(blocks + offset + 4);
    if (page == 0) break;
    if (blockSize < 8 || blockSize > dir.size - offset) return Fail(kErrorBadExeFormat);
    const std::uint32_t entries = (blockSize - 8) / 2;
    for (std::uint32_t e = 0; e < entries; ++e) {
      const std::uint16_t entry = pe::Read16(blocks + offset + 8 + 2 * e);
      const std::uint16_t type = entry >> 12;
      const std::uint64_t target = std::uint64_t{page} + (entry & 0x0FFF);
      if (type == pe::kRelBasedHighLow) {
        if (!InBody(h, target, 4)) return Fail(kErrorBadExeFormat);
        std::uint8_t* word = module->imageBase + target;
        pe::Write32(word, pe::Read32(word) + static_cast<std::uint32_t>(delta));
      } else if (type == pe::kRelBasedDir64 && h.wide()) {
        if (!InBody(h, target, 8)) return Fail(kErrorBadExeFormat);
        std::uint8_t* word = module->imageBase + target;
        pe::Write64(word, pe::Read64(word) + delta);
      }
      // Type 0 pads a block; other types do not occur in these images.
    }
    offset += blockSize;
  }
  return true;
}

bool BindImports(InMemoryModule* module) {
  const ModulePlatform& platform = Platform();
  const pe::Headers h = MappedHeaders(module);
  const pe::Directory dir = pe::DirectoryOf(module->ntHeaders, h, pe::kImportDirectory);
  if (dir.size == 0) return true;
  for (std::uint64_t rva = dir.virtualAddress;; rva += pe::kImportDescriptorSize) {
    if (!InImage(h, rva, pe::kImportDescriptorSize)) return true;
    const std::uint8_t* descriptor = module->imageBase + rva;
    if (!platform.isReadable(descriptor, pe::kImportDescriptorSize)) return true;
    if (pe::Read32(descriptor + pe::kImportName) == 0) return true;
    if (!BindDescriptor(module, h, descriptor)) return false;
  }
}

void ProtectSections(InMemoryModule* module) {
  const ModulePlatform& platform = Platform();
  const pe::Headers h = MappedHeaders(module);
  for (int i = 0; i < h.sectionCount; ++i) {
    const std::uint8_t* section = SectionHeader(module, h, i);
    const std::uint32_t va = pe::Read32(section + pe::kSectionVirtualAddress);
    const std::uint32_t raw = pe::Read32(section + pe::kSectionSizeOfRawData);
    const std::uint32_t flags = pe::Read32(section + pe::kSectionCharacteristics);
    if (!InBody(h, va, 0)) continue;
    std::uint8_t* at = module->imageBase + va;
    if ((flags & pe::kScnMemDiscardable) != 0) {
      if (raw != 0 && InBody(h, va, raw)) platform.decommit(at, raw);
      continue;
    }
    const int index = ((flags & pe::kScnMemExecute) ? 4 : 0) + ((flags & pe::kScnMemRead) ? 2 : 0) +
                      ((flags & pe::kScnMemWrite) ? 1 : 0);
    std::uint32_t protection = SectionProtectionTable[index];
    if ((flags & pe::kScnMemNotCached) != 0) protection |= kPageNoCache;
    std::uint64_t size = raw;
    if (size == 0) {
      if ((flags & pe::kScnCntInitializedData) != 0) {
        size = h.initializedDataSize;
      } else if ((flags & pe::kScnCntUninitializedData) != 0) {
        size = h.uninitializedDataSize;
      }
    }
    // The image-wide sizes may reach past the region's end; only the
    // region's own pages are ever re-protected.
    if (size > h.sizeOfImage - va) size = h.sizeOfImage - va;
    if (size != 0) platform.protect(at, static_cast<std::size_t>(size), protection);
  }
}

InMemoryModule* LoadModuleFromMemorySized(const void* image, std::size_t imageSize,
                                          OpenLibraryHook openLibrary,
                                          ResolveSymbolHook resolveSymbol,
                                          CloseLibraryHook closeLibrary, void* userData) {
  const ModulePlatform& platform = Platform();
  const auto* source = static_cast<const std::uint8_t*>(image);
  pe::Headers h;
  std::uint32_t lfanew = 0;
  if (!CheckImage(source, imageSize, &h, &lfanew)) {
    platform.setLastError(kErrorBadExeFormat);
    return nullptr;
  }
  // A base beyond the address space of a 32-bit process is only a preference
  // that the region cannot meet.
  const bool baseFits = sizeof(std::uintptr_t) >= sizeof(h.imageBase) || h.imageBase <= 0xFFFFFFFFu;
  void* preferred =
      baseFits ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(h.imageBase)) : nullptr;
  void* region = preferred != nullptr ? platform.reserveRegion(preferred, h.sizeOfImage) : nullptr;
  if (region == nullptr) region = platform.reserveRegion(nullptr, h.sizeOfImage);
  if (region == nullptr) {
    platform.setLastError(kErrorOutOfMemory);
    return nullptr;
  }
  auto* module = static_cast<InMemoryModule*>(platform.allocateRecord(sizeof(InMemoryModule)));
  if (module == nullptr) {
    platform.releaseRegion(region);
    platform.setLastError(kErrorOutOfMemory);
    return nullptr;
  }
  *module = InMemoryModule{};
  module->imageBase = static_cast<std::uint8_t*>(region);
  module->openLibrary = openLibrary;
  module->resolveSymbol = resolveSymbol;
  module->closeLibrary = closeLibrary;
  module->userData = userData;

  platform.commit(region, h.sizeOfHeaders);
  std::memcpy(region, source, h.sizeOfHeaders);
  module->ntHeaders = module->imageBase + lfanew;
  const std::uint64_t actual = reinterpret_cast<std::uintptr_t>(region);
  if (h.wide()) {
    pe::Write64(module->ntHeaders + h.imageBaseField, actual);
  } else {
    pe::Write32(module->ntHeaders + h.imageBaseField, static_cast<std::uint32_t>(actual));
  }

  bool loaded = PlaceSections(module, source) &&
                (actual == h.imageBase || ApplyBaseRelocations(module, actual - h.imageBase)) &&
                BindImports(module);
  if (loaded) {
    ProtectSections(module);
    if (h.entryPoint == 0) return module;
    if (CallEntryPoint(module, h, pe::kDllProcessAttach) != 0) {
      module->attached = 1;
      return module;
    }
    platform.setLastError(kErrorDllInitFailed);
  }
  // The hooks and the release may touch the thread's last-error code, so the
  // failure's code is set again once everything is gone.
  const std::uint32_t code = platform.lastError();
  UnloadModule(module);
  platform.setLastError(code);
  return nullptr;
}

InMemoryModule* LoadModuleFromMemoryWithHooks(const void* image, OpenLibraryHook openLibrary,
                                              ResolveSymbolHook resolveSymbol,
                                              CloseLibraryHook closeLibrary, void* userData) {
  return LoadModuleFromMemorySized(image, SIZE_MAX, openLibrary, resolveSymbol, closeLibrary,
                                   userData);
}

InMemoryModule* LoadModuleFromMemory(const void* image) {
  const ModulePlatform& platform = Platform();
  return LoadModuleFromMemoryWithHooks(image, platform.openLibrary, platform.resolveSymbol,
                                       platform.closeLibrary, nullptr);
}

void* FindModuleExport(const InMemoryModule* module, const char* name) {
  const ModulePlatform& platform = Platform();
  void* found = nullptr;
  if (module != nullptr && name != nullptr) {
    const pe::Headers h = MappedHeaders(module);
    const pe::Directory dir = pe::DirectoryOf(module->ntHeaders, h, pe::kExportDirectory);
    ExportTable table;
    if (OpenExportTable(module, h, dir, &table)) found = FindInExportTable(module, h, table, name);
  }
  if (found == nullptr) platform.setLastError(kErrorProcNotFound);
  return found;
}

int UnloadModule(InMemoryModule* module) {
  if (module == nullptr) return 0;
  const ModulePlatform& platform = Platform();
  if (module->attached == 1) {
    const pe::Headers h = MappedHeaders(module);
    CallEntryPoint(module, h, pe::kDllProcessDetach);
    module->attached = 0;
  }
  if (module->libraries != nullptr) {
    for (std::int32_t i = 0; i < module->libraryCount; ++i) {
      if (module->libraries[i] != nullptr)
        module->closeLibrary(module->libraries[i], module->userData);
    }
    platform.freeArray(module->libraries);
  }
  if (module->imageBase != nullptr) platform.releaseRegion(module->imageBase);
  platform.freeRecord(module);
  return 0;
}
