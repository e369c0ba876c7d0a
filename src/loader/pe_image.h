#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Field offsets of the PE/COFF headers that the module loader reads, for the
// PE32 and PE32+ layouts. All values are little-endian, read and written
// through memcpy so that no alignment is assumed.
namespace pe {

inline std::uint16_t Read16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline std::uint32_t Read32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline std::uint64_t Read64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Write32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }
inline void Write64(std::uint8_t* p, std::uint64_t v) { std::memcpy(p, &v, sizeof v); }

constexpr std::uint16_t kDosMagic = 0x5A4D;  // "MZ"
constexpr std::size_t kLfanewOffset = 0x3C;
constexpr std::uint32_t kNtSignature = 0x00004550;  // "PE\0\0"

// From the PE signature: the 20-byte file header follows it, then the optional header.
constexpr std::size_t kMachine = 4;
constexpr std::size_t kNumberOfSections = 6;
constexpr std::size_t kSizeOfOptionalHeader = 20;
constexpr std::size_t kOptionalHeader = 24;

// From the start of the optional header, the same in both layouts.
constexpr std::size_t kMagic = 0;
constexpr std::size_t kSizeOfInitializedData = 8;
constexpr std::size_t kSizeOfUninitializedData = 12;
constexpr std::size_t kAddressOfEntryPoint = 16;
constexpr std::size_t kSectionAlignment = 32;
constexpr std::size_t kSizeOfImage = 56;
constexpr std::size_t kSizeOfHeaders = 60;
// ... and where the layouts differ.
constexpr std::size_t kImageBase32 = 28;
constexpr std::size_t kImageBase64 = 24;
constexpr std::size_t kNumberOfRvaAndSizes32 = 92;
constexpr std::size_t kNumberOfRvaAndSizes64 = 108;
constexpr std::size_t kDataDirectories32 = 96;
constexpr std::size_t kDataDirectories64 = 112;

constexpr int kExportDirectory = 0;
constexpr int kImportDirectory = 1;
constexpr int kBaseRelocationDirectory = 5;

// A 40-byte section header.
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSectionVirtualSize = 8;  // Misc.VirtualSize
constexpr std::size_t kSectionVirtualAddress = 12;
constexpr std::size_t kSectionSizeOfRawData = 16;
constexpr std::size_t kSectionPointerToRawData = 20;
constexpr std::size_t kSectionCharacteristics = 36;

constexpr std::uint32_t kScnCntInitializedData = 0x00000040;
constexpr std::uint32_t kScnCntUninitializedData = 0x00000080;
constexpr std::uint32_t kScnMemDiscardable = 0x02000000;
constexpr std::uint32_t kScnMemNotCached = 0x04000000;
constexpr std::uint32_t kScnMemExecute = 0x20000000;
constexpr std::uint32_t kScnMemRead = 0x40000000;
constexpr std::uint32_t kScnMemWrite = 0x80000000;

// A 20-byte import descriptor.
constexpr std::size_t kImportDescriptorSize = 20;
constexpr std::size_t kImportOriginalFirstThunk = 0;
constexpr std::size_t kImportName = 12;
constexpr std::size_t kImportFirstThunk = 16;

// The export directory.
constexpr std::size_t kExportDirectorySize = 40;
constexpr std::size_t kExportNumberOfFunctions = 20;
constexpr std::size_t kExportNumberOfNames = 24;
constexpr std::size_t kExportAddressOfFunctions = 28;
constexpr std::size_t kExportAddressOfNames = 32;
constexpr std::size_t kExportAddressOfNameOrdinals = 36;

constexpr std::uint16_t kRelBasedHighLow = 3;
constexpr std::uint16_t kRelBasedDir64 = 10;

constexpr std::uint32_t kDllProcessDetach = 0;
constexpr std::uint32_t kDllProcessAttach = 1;

struct Directory {
  std::uint32_t virtualAddress = 0;
  std::uint32_t size = 0;
};

// The header values of one image, read from its PE signature on.
struct Headers {
  std::uint16_t machine = 0;
  std::uint16_t magic = 0;
  std::uint16_t sectionCount = 0;
  std::uint16_t optionalHeaderSize = 0;
  std::uint64_t imageBase = 0;
  std::uint32_t entryPoint = 0;
  std::int32_t sectionAlignment = 0;
  std::uint32_t sizeOfImage = 0;
  std::uint32_t sizeOfHeaders = 0;
  std::uint32_t initializedDataSize = 0;
  std::uint32_t uninitializedDataSize = 0;
  std::uint32_t directoryCount = 0;  // the data directories that the optional header holds
  std::size_t imageBaseField = 0;    // offset of ImageBase from the PE signature
  std::size_t directoriesField = 0;  // offset of the data directories from the PE signature

  bool wide() const { return magic == 0x20B; }
  std::size_t thunkSize() const { return wide() ? 8 : 4; }
  // The section table, as an offset from the PE signature.
  std::size_t sectionTable() const { return kOptionalHeader + optionalHeaderSize; }
};

// Reads the headers at `nt` (the PE signature, whose first 24 bytes and
// optional header must be readable). False for an unknown optional-header
// layout or one too short for its own fields.
inline bool ReadHeaders(const std::uint8_t* nt, Headers* h) {
  const std::uint8_t* opt = nt + kOptionalHeader;
  h->machine = Read16(nt + kMachine);
  h->sectionCount = Read16(nt + kNumberOfSections);
  h->optionalHeaderSize = Read16(nt + kSizeOfOptionalHeader);
  h->magic = Read16(opt + kMagic);
  std::size_t countField;
  std::size_t directories;
  if (h->magic == 0x10B) {
    countField = kNumberOfRvaAndSizes32;
    directories = kDataDirectories32;
  } else if (h->magic == 0x20B) {
    countField = kNumberOfRvaAndSizes64;
    directories = kDataDirectories64;
  } else {
    return false;
  }
  if (h->optionalHeaderSize < directories) return false;
  h->imageBase = h->wide() ? Read64(opt + kImageBase64) : Read32(opt + kImageBase32);
  h->entryPoint = Read32(opt + kAddressOfEntryPoint);
  h->sectionAlignment = static_cast<std::int32_t>(Read32(opt + kSectionAlignment));
  h->sizeOfImage = Read32(opt + kSizeOfImage);
  h->sizeOfHeaders = Read32(opt + kSizeOfHeaders);
  h->initializedDataSize = Read32(opt + kSizeOfInitializedData);
  h->uninitializedDataSize = Read32(opt + kSizeOfUninitializedData);
  const std::uint32_t room = static_cast<std::uint32_t>((h->optionalHeaderSize - directories) / 8);
  const std::uint32_t declared = Read32(opt + countField);
  h->directoryCount = declared < room ? declared : room;
  h->imageBaseField = kOptionalHeader + (h->wide() ? kImageBase64 : kImageBase32);
  h->directoriesField = kOptionalHeader + directories;
  return true;
}

// A data directory; one that the optional header does not hold is empty.
inline Directory DirectoryOf(const std::uint8_t* nt, const Headers& h, int index) {
  Directory d;
  if (static_cast<std::uint32_t>(index) >= h.directoryCount) return d;
  const std::uint8_t* p = nt + h.directoriesField + 8 * static_cast<std::size_t>(index);
  d.virtualAddress = Read32(p);
  d.size = Read32(p + 4);
  return d;
}

}  // namespace pe
