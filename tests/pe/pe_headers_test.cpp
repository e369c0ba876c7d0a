// The Windows executables are what we ship: check what their PE headers say
// about machine, layout, subsystem, manifest and imports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads PE structures straight from the file bytes. U16 and U32 return 0 for any read past the
// end, so a truncated or foreign file turns into failed comparisons instead of out-of-range reads.
struct PeFile {
  std::vector<std::uint8_t> bytes;

  // Reads little-endian, so the bytes 4D 5A at offset 0 give 0x5A4D, the MZ value checked below.
  std::uint32_t U16(std::size_t at) const {
    return at + 2 <= bytes.size() ? bytes[at] | bytes[at + 1] << 8 : 0;
  }
  std::uint32_t U32(std::size_t at) const {
    return at + 4 <= bytes.size() ? U16(at) | U16(at + 2) << 16 : 0;
  }
  // Offset 0x3C of the DOS header holds the file offset of the "PE\0\0" signature; Load guarantees
  // that offset lies inside the file.
  std::size_t NtHeaders() const { return U32(0x3C); }
  std::uint32_t Machine() const { return U16(NtHeaders() + 4); }
  // The optional header follows the 4-byte signature and the 20-byte file header, whose Machine
  // field is at +4.
  std::size_t OptionalHeader() const { return NtHeaders() + 24; }
  std::uint32_t Magic() const { return U16(OptionalHeader()); }
  std::uint32_t Subsystem() const { return U16(OptionalHeader() + 68); }
  std::size_t DataDirectory(int index) const {
    // Data directories start at 96 in PE32 and at 112 in PE32+ (magic 0x20B), where the four stack
    // and heap size fields are 8 bytes wide. Each entry is an 8-byte RVA and size, so the PE32+
    // import directory (index 1) sits at +120.
    return OptionalHeader() + (Magic() == 0x20B ? 112 : 96) + 8 * index;
  }

  // File offset of a relative virtual address, through the section table.
  std::size_t Offset(std::uint32_t rva) const {
    // The section table follows the optional header, whose size is the 16-bit field at +20 of the
    // file header; the section count is at +6.
    const std::size_t sections = OptionalHeader() + U16(NtHeaders() + 20);
    for (std::uint32_t i = 0; i < U16(NtHeaders() + 6); ++i) {
      const std::size_t s = sections + 40 * i;
      // Each 40-byte section header holds the virtual size at 8, the virtual address at 12, the
      // raw size at 16 and the raw offset at 20; the larger of the two sizes is used. Example: a
      // section at 0x2000 with raw data at 0x600 maps RVA 0x2010 to offset 0x610.
      const std::uint32_t va = U32(s + 12), size = std::max(U32(s + 8), U32(s + 16));
      if (rva >= va && rva < va + size) return rva - va + U32(s + 20);
    }
    return 0;
  }

  std::string CString(std::size_t at) const {
    std::string s;
    while (at < bytes.size() && bytes[at] != 0) s += static_cast<char>(bytes[at++]);
    return s;
  }

  std::vector<std::string> ImportedDlls() const {
    std::vector<std::string> names;
    std::size_t d = Offset(U32(DataDirectory(1)));
    // Import descriptors are 20 bytes, with the DLL name's RVA at +12. The all-zero terminating
    // descriptor has name 0 and ends the loop, as does an import directory that maps to no
    // section.
    for (; d != 0 && U32(d + 12) != 0; d += 20) {
      std::string name = CString(Offset(U32(d + 12)));
      // Names are lowercased so that they match the set below whatever their case.
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      names.push_back(name);
    }
    return names;
  }

  // The resource directory's first level lists resource types; 24 is RT_MANIFEST.
  bool HasResourceType(std::uint32_t type) const {
    const std::size_t root = Offset(U32(DataDirectory(2)));
    if (root == 0) return false;
    // A resource directory counts its named entries at +12 and its ID entries at +14. The 8-byte
    // entries start at +16, and the first dword of each is the type.
    const std::uint32_t entries = U16(root + 12) + U16(root + 14);
    for (std::uint32_t i = 0; i < entries; ++i)
      if (U32(root + 16 + 8 * i) == type) return true;
    return false;
  }

  bool Contains(const std::string& text) const {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
  }
};

bool Load(const std::string& path, PeFile* pe) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  pe->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Files of 0x40 bytes or fewer are refused, so the DOS header, including the field at 0x3C, is
  // complete.
  return pe->bytes.size() > 0x40;
}

struct Build {
  const char* preset;
  std::uint32_t machine;  // IMAGE_FILE_MACHINE_I386 or _AMD64
  std::uint32_t magic;    // PE32 or PE32+
};

// Readable cases in test listings and CTest.
void PrintTo(const Build& b, std::ostream* os) {
  *os << b.preset << (b.magic == 0x20B ? ", PE32+" : ", PE32");
}

class ExecutableHeaders : public testing::TestWithParam<Build> {};

TEST_P(ExecutableHeaders, AreSelfContainedGuiProgramsForTheirMachine) {
  const Build build = GetParam();
  const std::string path = std::string(DEMO_BUILD_ROOT) + "/" + build.preset + "/bin/DiskIntro.exe";
  PeFile pe;
  if (!Load(path, &pe))
    GTEST_SKIP() << path << " is not built (cmake --preset " << build.preset << ")";

  ASSERT_EQ(pe.U16(0), 0x5A4Du) << "MZ signature";
  ASSERT_EQ(pe.U32(pe.NtHeaders()), 0x4550u) << "PE signature";
  EXPECT_EQ(pe.Machine(), build.machine);
  EXPECT_EQ(pe.Magic(), build.magic);
  EXPECT_EQ(pe.Subsystem(), 2u) << "IMAGE_SUBSYSTEM_WINDOWS_GUI: no console window";

  EXPECT_TRUE(pe.HasResourceType(24)) << "manifest resource";
  EXPECT_TRUE(pe.Contains("<dpiAware")) << "the manifest declares DPI awareness";
  EXPECT_TRUE(pe.HasResourceType(16)) << "version resource";
  EXPECT_TRUE(pe.HasResourceType(14)) << "icon group";

  // Only DLLs that every Windows system carries; no runtime DLL of a toolchain.
  const std::set<std::string> system = {"kernel32.dll", "user32.dll",  "gdi32.dll", "msimg32.dll",
                                        "d3d9.dll",     "dsound.dll",  "winmm.dll", "msvcrt.dll",
                                        "advapi32.dll", "shell32.dll", "ole32.dll"};
  const std::vector<std::string> dlls = pe.ImportedDlls();
  EXPECT_FALSE(dlls.empty());
  for (const std::string& dll : dlls) {
    // rfind with position 0 is a starts-with test; it accepts API set names.
    const bool known = system.count(dll) != 0 || dll.rfind("api-ms-win-", 0) == 0;
    EXPECT_TRUE(known) << build.preset << " imports " << dll;
  }
}

// The file offsets of the replay library images (vrel_replay.dll) inside a program.
std::vector<std::size_t> EmbeddedReplayLibraries(const PeFile& exe) {
  std::vector<std::size_t> found;
  // Tries every even offset after 0 as the start of an embedded image, which skips the program's
  // own header. A candidate needs an NT header within 0x1000 bytes, the PE signature, the DLL flag
  // and an export directory named vrel_replay.dll.
  for (std::size_t at = 2; at + 0x40 < exe.bytes.size(); at += 2) {
    if (exe.bytes[at] != 'M' || exe.bytes[at + 1] != 'Z') continue;
    PeFile dll;
    // The tail is copied so that offsets inside the embedded image start at 0 and its RVAs resolve
    // through its own section table.
    dll.bytes.assign(exe.bytes.begin() + static_cast<std::ptrdiff_t>(at), exe.bytes.end());
    const std::size_t nt = dll.NtHeaders();
    if (nt == 0 || nt > 0x1000 || dll.U32(nt) != 0x4550u) continue;
    if (!(dll.U16(nt + 22) & 0x2000)) continue;  // IMAGE_FILE_DLL
    const std::size_t exports = dll.Offset(dll.U32(dll.DataDirectory(0)));
    if (exports == 0 || dll.CString(dll.Offset(dll.U32(exports + 12))) != "vrel_replay.dll")
      continue;
    found.push_back(at);
  }
  return found;
}

// The replay library travels inside the program as a whole DLL image: it must be
// built for the same machine as the program that maps it.
TEST_P(ExecutableHeaders, CarryTheReplayLibraryForTheirOwnMachine) {
  const Build build = GetParam();
  const std::string path = std::string(DEMO_BUILD_ROOT) + "/" + build.preset + "/bin/DiskIntro.exe";
  PeFile exe;
  if (!Load(path, &exe))
    GTEST_SKIP() << path << " is not built (cmake --preset " << build.preset << ")";

  const std::vector<std::size_t> found = EmbeddedReplayLibraries(exe);
  // Every image found is checked before the count is, so a second copy is also reported.
  for (const std::size_t at : found) {
    PeFile dll;
    dll.bytes.assign(exe.bytes.begin() + static_cast<std::ptrdiff_t>(at), exe.bytes.end());
    EXPECT_EQ(dll.Machine(), build.machine) << "embedded at offset " << at;
    EXPECT_EQ(dll.Magic(), build.magic) << "embedded at offset " << at;
  }
  EXPECT_EQ(found.size(), 1u) << "replay library images inside " << path;
}

// The embedded files (the replay library among them) lie in a section that is
// readable and not writable, so their pages are read-only at run time.
TEST_P(ExecutableHeaders, KeepTheirEmbeddedFilesInReadOnlyData) {
  const Build build = GetParam();
  const std::string path = std::string(DEMO_BUILD_ROOT) + "/" + build.preset + "/bin/DiskIntro.exe";
  PeFile exe;
  if (!Load(path, &exe))
    GTEST_SKIP() << path << " is not built (cmake --preset " << build.preset << ")";

  const std::vector<std::size_t> found = EmbeddedReplayLibraries(exe);
  ASSERT_EQ(found.size(), 1u);
  // Finds the section holding the image by file range: raw offset at +20, raw size at +16 and
  // flags at +36. If no section contains it, characteristics stay 0 and the read check fails.
  const std::size_t sections = exe.OptionalHeader() + exe.U16(exe.NtHeaders() + 20);
  std::uint32_t characteristics = 0;
  for (std::uint32_t i = 0; i < exe.U16(exe.NtHeaders() + 6); ++i) {
    const std::size_t s = sections + 40 * i;
    if (found[0] >= exe.U32(s + 20) && found[0] < exe.U32(s + 20) + exe.U32(s + 16))
      characteristics = exe.U32(s + 36);
  }
  EXPECT_NE(characteristics & 0x40000000u, 0u) << "IMAGE_SCN_MEM_READ";
  EXPECT_EQ(characteristics & 0x80000000u, 0u) << "IMAGE_SCN_MEM_WRITE";
}

// The preset name becomes the suffix of each test's name, such as .../win64.
INSTANTIATE_TEST_SUITE_P(Builds, ExecutableHeaders,
                         testing::Values(Build{"win32", 0x14C, 0x10B},
                                         Build{"win64", 0x8664, 0x20B}),
                         [](const testing::TestParamInfo<Build>& info) {
                           return std::string(info.param.preset);
                         });

}  // namespace
