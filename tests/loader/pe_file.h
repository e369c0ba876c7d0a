/*
 * Parses a DLL file on disk into an Image that tests can inspect and patch. Read loads all the
 * bytes, follows e_lfanew to the file and optional headers, and fills the header fields and the
 * section table. The Image methods then map RVAs to file offsets through the sections' raw data,
 * and decode data directories, base relocations and named exports from the same buffer. Put writes
 * back into bytes, so a test can alter a copy. Every read assumes well-formed headers, since no
 * offset is bounds-checked.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads what the tests need to know about a fixture DLL straight from its
// file: the headers, the sections, the relocation sites and the exports.
namespace pefile {

struct Section {
  std::string name;
  std::uint32_t virtualSize = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawPointer = 0;
  std::uint32_t characteristics = 0;
  std::size_t headerOffset = 0;  // of this section's header in the file
};

struct Relocation {
  std::uint32_t rva;
  int type;
};

struct Export {
  std::string name;
  std::uint32_t rva;
};

struct Image {
  std::vector<std::uint8_t> bytes;
  std::uint32_t lfanew = 0;
  std::uint16_t machine = 0;
  bool wide = false;
  std::uint64_t imageBase = 0;
  std::uint32_t entryPoint = 0;
  std::uint32_t sectionAlignment = 0;
  std::uint32_t sizeOfImage = 0;
  std::uint32_t sizeOfHeaders = 0;
  // SizeOfInitializedData and SizeOfUninitializedData from the optional header, at offsets 8 and
  // 12.
  std::uint32_t initializedData = 0;
  std::uint32_t uninitializedData = 0;
  std::size_t optionalHeader = 0;  // file offset
  std::vector<Section> sections;

  template <typename T>
  T At(std::size_t offset) const {
    // memcpy reads at any offset, whatever its alignment, without aliasing problems.
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
  }
  template <typename T>
  void Put(std::size_t offset, T v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
  }

  // File offset of an RVA inside a section's raw data.
  std::size_t Offset(std::uint32_t rva) const {
    // Only the raw-backed part of a section counts. An RVA in a zero-filled tail past rawSize, or
    // in the headers, returns 0, which the caller cannot tell apart from file offset 0.
    for (const Section& s : sections) {
      if (rva >= s.virtualAddress && rva < s.virtualAddress + s.rawSize) {
        return s.rawPointer + (rva - s.virtualAddress);
      }
    }
    return 0;
  }

  std::uint32_t DirectoryRva(int index) const {
    // Data directories begin 96 bytes into a PE32 optional header and 112 into PE32+, whose
    // ImageBase and stack/heap fields are wider. Each entry is 8 bytes, RVA then size; this file
    // reads index 0 (exports) and 5 (base relocations).
    return At<std::uint32_t>(optionalHeader + (wide ? 112 : 96) + 8 * index);
  }
  std::uint32_t DirectorySize(int index) const {
    return At<std::uint32_t>(optionalHeader + (wide ? 112 : 96) + 8 * index + 4);
  }
  std::size_t ImageBaseOffset() const { return optionalHeader + (wide ? 24 : 28); }

  const Section* Find(const std::string& name) const {
    for (const Section& s : sections) {
      if (s.name == name) return &s;
    }
    return nullptr;
  }

  // Walks blocks made of a page RVA and a block size, followed by 16-bit entries with the type in
  // the top 4 bits and the page offset in the low 12. For example, page 0x2000 with entry 0xA010
  // gives site 0x2010 of type 10. Type-0 padding entries are skipped, and a zero page or a block
  // size under 8 ends the walk.
  std::vector<Relocation> Relocations() const {
    std::vector<Relocation> sites;
    const std::uint32_t size = DirectorySize(5);
    if (size == 0) return sites;
    const std::size_t start = Offset(DirectoryRva(5));
    for (std::size_t at = start; at + 8 <= start + size;) {
      const auto page = At<std::uint32_t>(at);
      const auto blockSize = At<std::uint32_t>(at + 4);
      if (page == 0 || blockSize < 8) break;
      for (std::size_t e = at + 8; e < at + blockSize; e += 2) {
        const auto entry = At<std::uint16_t>(e);
        if ((entry >> 12) != 0) sites.push_back({page + (entry & 0xFFFu), entry >> 12});
      }
      at += blockSize;
    }
    return sites;
  }

  // Lists only the named exports. The directory holds NumberOfNames at 24 and the function, name
  // and name-ordinal tables at 28, 32 and 36. Each name's 16-bit ordinal indexes the function
  // table for its RVA.
  std::vector<Export> Exports() const {
    std::vector<Export> found;
    if (DirectorySize(0) == 0) return found;
    const std::size_t dir = Offset(DirectoryRva(0));
    const auto nameCount = At<std::uint32_t>(dir + 24);
    const std::size_t functions = Offset(At<std::uint32_t>(dir + 28));
    const std::size_t names = Offset(At<std::uint32_t>(dir + 32));
    const std::size_t ordinals = Offset(At<std::uint32_t>(dir + 36));
    for (std::uint32_t i = 0; i < nameCount; ++i) {
      const char* name =
          reinterpret_cast<const char*>(bytes.data() + Offset(At<std::uint32_t>(names + 4 * i)));
      const auto index = At<std::uint16_t>(ordinals + 2 * i);
      found.push_back({name, At<std::uint32_t>(functions + 4 * index)});
    }
    return found;
  }
};

// Reads and parses a DLL; an empty image when the file cannot be read.
inline Image Read(const std::string& path) {
  Image image;
  std::ifstream in(path, std::ios::binary);
  if (!in) return image;
  image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  image.lfanew = image.At<std::uint32_t>(0x3C);
  const std::size_t nt = image.lfanew;
  image.machine = image.At<std::uint16_t>(nt + 4);
  const auto sectionCount = image.At<std::uint16_t>(nt + 6);
  const auto optionalSize = image.At<std::uint16_t>(nt + 20);
  image.optionalHeader = nt + 24;
  const std::size_t opt = image.optionalHeader;
  // Magic 0x20B marks PE32+; anything else is read as PE32.
  image.wide = image.At<std::uint16_t>(opt) == 0x20B;
  image.imageBase =
      image.wide ? image.At<std::uint64_t>(opt + 24) : image.At<std::uint32_t>(opt + 28);
  image.initializedData = image.At<std::uint32_t>(opt + 8);
  image.uninitializedData = image.At<std::uint32_t>(opt + 12);
  image.entryPoint = image.At<std::uint32_t>(opt + 16);
  image.sectionAlignment = image.At<std::uint32_t>(opt + 32);
  image.sizeOfImage = image.At<std::uint32_t>(opt + 56);
  image.sizeOfHeaders = image.At<std::uint32_t>(opt + 60);
  for (int i = 0; i < sectionCount; ++i) {
    // Section headers follow the optional header, SizeOfOptionalHeader bytes after its start, 40
    // bytes each.
    const std::size_t h = opt + optionalSize + 40 * static_cast<std::size_t>(i);
    Section s;
    // Section names fill up to 8 bytes and have no NUL when all 8 are used, so strnlen caps the
    // length at 8.
    s.name.assign(reinterpret_cast<const char*>(image.bytes.data() + h),
                  strnlen(reinterpret_cast<const char*>(image.bytes.data() + h), 8));
    s.virtualSize = image.At<std::uint32_t>(h + 8);
    s.virtualAddress = image.At<std::uint32_t>(h + 12);
    s.rawSize = image.At<std::uint32_t>(h + 16);
    s.rawPointer = image.At<std::uint32_t>(h + 20);
    s.characteristics = image.At<std::uint32_t>(h + 36);
    s.headerOffset = h;
    image.sections.push_back(s);
  }
  return image;
}

}  // namespace pefile
