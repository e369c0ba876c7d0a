// The in-memory module loader on the recording stand-in, mapping the PE32 and
// PE32+ fixture DLLs. Expectations come from the fixture files themselves,
// read independently of the loader (pe_file.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "loader/module_loader.h"
#include "loader_fixtures.h"
#include "recording_platform.h"

namespace {

using fixtures::HookLog;
using standin::Op;

// Section characteristic bit for discardable sections. The tests use it to skip them when
// comparing bytes and to predict decommits.
constexpr std::uint32_t kDiscardable = 0x02000000;

// Each test runs once per machine directory named by the parameter, i686 or x86_64, and reads that
// directory's fixture DLLs.
class LoaderTest : public ::testing::TestWithParam<std::string> {
 protected:
  // A fresh install per test, so recorded calls, live counts and settings start empty; Notes is a
  // static vector and must be cleared by hand.
  void SetUp() override {
    standin::Install();
    fixtures::Notes().clear();
  }
  void TearDown() override { standin::Uninstall(); }

  const std::string& Machine() const { return GetParam(); }
  // Only x86_64 fixture code is called, through CallX64; for i686 the tests check the mapping and
  // the recorded calls alone.
  bool Runnable() const { return Machine() == "x86_64"; }

  pefile::Image Fixture(const std::string& name) {
    pefile::Image image = fixtures::Read(Machine(), name);
    // EXPECT, not ASSERT, because a helper that returns a value cannot use ASSERT; a missing file
    // is reported here and the test fails further on.
    EXPECT_FALSE(image.bytes.empty()) << "missing fixture " << fixtures::Path(Machine(), name);
    return image;
  }

  InMemoryModule* Load(const pefile::Image& image, HookLog* log) {
    // Uses the entry point that takes no length; the tests that cut or damage images call
    // LoadModuleFromMemorySized instead.
    return LoadModuleFromMemoryWithHooks(image.bytes.data(), fixtures::OpenHook,
                                         fixtures::ResolveHook, fixtures::CloseHook, log);
  }

  // The address difference wrapped to the image's pointer width.
  static std::uint64_t Delta(const pefile::Image& image, const InMemoryModule* m) {
    // With a preferred base of 0x10000000 and a mapping at 0x0F000000, d wraps to 2^64 -
    // 0x1000000. For PE32 the mask makes it 0xFF000000, which, added to a 32-bit word and masked
    // again, subtracts 0x1000000.
    const std::uint64_t d = reinterpret_cast<std::uintptr_t>(m->imageBase) - image.imageBase;
    return image.wide ? d : (d & 0xFFFFFFFFu);
  }

  void ExpectNothingLeft(const HookLog& log) {
    EXPECT_EQ(standin::LiveRegions(), 0);
    EXPECT_EQ(standin::LiveRecords(), 0);
    EXPECT_EQ(standin::LiveArrays(), 0);
    // openCount at 0 means each library OpenHook handed out was closed again.
    EXPECT_EQ(log.openCount, 0);
  }
};

// The bytes of every section the loader leaves readable, except the import
// section, whose address table the loader fills in.
std::vector<const pefile::Section*> ComparableSections(const pefile::Image& image) {
  std::vector<const pefile::Section*> sections;
  for (const pefile::Section& s : image.sections) {
    // Sections with no raw bytes have nothing to compare, and discardable ones are decommitted
    // after loading. .idata is skipped because its slots differ from the file by design.
    if (s.rawSize == 0 || (s.characteristics & kDiscardable) != 0 || s.name == ".idata") continue;
    sections.push_back(&s);
  }
  return sections;
}

TEST_P(LoaderTest, PreferredBaseLeavesTheImageUnrelocated) {
  standin::CurrentSettings().runEntryPoints = false;  // the entry point writes its own data
  const pefile::Image image = Fixture("full");
  // Without relocations, an unchanged image would prove nothing about whether they are skipped at
  // the preferred base.
  ASSERT_FALSE(image.Relocations().empty()) << "the fixture must carry relocations";
  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  // With the preferred base not refused, the module must land exactly on it and the NT headers at
  // base plus e_lfanew.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m->imageBase), image.imageBase);
  EXPECT_EQ(m->ntHeaders, m->imageBase + image.lfanew);
  for (const pefile::Section* s : ComparableSections(image)) {
    EXPECT_EQ(0, std::memcmp(m->imageBase + s->virtualAddress, image.bytes.data() + s->rawPointer,
                             s->rawSize))
        << s->name;
  }
  // The mapped headers keep the actual base and, per section, where it was placed.
  const std::size_t baseField = image.ImageBaseOffset();
  std::uint64_t mappedBase = 0;
  // For PE32 only the 4-byte field is copied, and the upper half of mappedBase stays 0.
  std::memcpy(&mappedBase, m->imageBase + baseField, image.wide ? 8 : 4);
  EXPECT_EQ(mappedBase, reinterpret_cast<std::uintptr_t>(m->imageBase));
  const pefile::Section* text = image.Find(".text");
  ASSERT_NE(text, nullptr);
  std::uint32_t placed = 0;
  // Offset 8 of a section header is the VirtualSize/PhysicalAddress field; the loader is expected
  // to overwrite it with the low 32 bits of the section's mapped address.
  std::memcpy(&placed, m->imageBase + text->headerOffset + 8, 4);
  EXPECT_EQ(placed, static_cast<std::uint32_t>(
                        reinterpret_cast<std::uintptr_t>(m->imageBase + text->virtualAddress)));
  UnloadModule(m);
  ExpectNothingLeft(log);
}

TEST_P(LoaderTest, ForeignBaseChangesExactlyTheRelocatedWords) {
  const pefile::Image image = Fixture("full");
  // Refusing the preferred base forces a foreign base, where every relocation site must change by
  // the same delta.
  standin::CurrentSettings().refusePreferredBase = true;
  standin::CurrentSettings().runEntryPoints = false;  // the entry point writes its own data
  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  ASSERT_NE(reinterpret_cast<std::uintptr_t>(m->imageBase), image.imageBase);
  const std::uint64_t delta = Delta(image, m);

  std::map<std::uint32_t, int> sites;  // rva -> width in bytes
  // Type 10 is the 64-bit DIR64 fixup; every other type is taken as a 32-bit word. Keying by RVA
  // means a repeated site counts once.
  for (const pefile::Relocation& r : image.Relocations()) sites[r.rva] = r.type == 10 ? 8 : 4;
  int checkedSites = 0;
  for (const pefile::Section* s : ComparableSections(image)) {
    const std::uint8_t* mapped = m->imageBase + s->virtualAddress;
    const std::uint8_t* file = image.bytes.data() + s->rawPointer;
    // Plain bytes are compared one by one. At a relocation site the whole word is compared and
    // skipped, so its bytes are never checked as unchanged.
    for (std::uint32_t i = 0; i < s->rawSize;) {
      auto site = sites.find(s->virtualAddress + i);
      if (site == sites.end()) {
        EXPECT_EQ(mapped[i], file[i]) << s->name << " +" << i;
        ++i;
        continue;
      }
      std::uint64_t before = 0;
      std::uint64_t after = 0;
      std::memcpy(&before, file + i, site->second);
      std::memcpy(&after, mapped + i, site->second);
      const std::uint64_t mask = site->second == 8 ? ~0ull : 0xFFFFFFFFull;
      // For a PE32 word 0x10001000 and a delta of 0x00200000, the mapped word must read
      // 0x10201000; the mask keeps the 32-bit wraparound.
      EXPECT_EQ(after, (before + delta) & mask) << s->name << " +" << i;
      ++checkedSites;
      i += site->second;
    }
  }
  // Every relocation site must fall inside a compared section; a site in .idata or in a
  // discardable section would leave this count short.
  EXPECT_EQ(checkedSites, static_cast<int>(sites.size()));
  // Fixture code runs only when the mapping checked out, since a wrongly relocated pointer table
  // could crash the process.
  if (Runnable() && !HasFailure()) {
    // The fixture's code reads through its relocated pointer table.
    void* read = FindModuleExport(m, "ReadTable");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(fixtures::CallX64<int>(read, 1), 22);
  }
  UnloadModule(m);
  ExpectNothingLeft(log);
}

TEST_P(LoaderTest, ImageWithoutRelocationsKeepsItsAddressesAtAForeignBase) {
  const pefile::Image image = Fixture("norelocs");
  // Data directory 5 is the base relocation table; a size of 0 confirms that the fixture has none
  // to apply.
  ASSERT_EQ(image.DirectorySize(5), 0u);
  standin::CurrentSettings().refusePreferredBase = true;
  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  // A foreign base is granted anyway; the sections must then match the file byte for byte, since
  // nothing may be patched.
  EXPECT_NE(reinterpret_cast<std::uintptr_t>(m->imageBase), image.imageBase);
  for (const pefile::Section* s : ComparableSections(image)) {
    EXPECT_EQ(0, std::memcmp(m->imageBase + s->virtualAddress, image.bytes.data() + s->rawPointer,
                             s->rawSize))
        << s->name;
  }
  UnloadModule(m);
  ExpectNothingLeft(log);
}

TEST_P(LoaderTest, ImportsAreBoundThroughTheHooksByNameAndByOrdinal) {
  const pefile::Image image = Fixture("full");
  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  // One open for the provider, although three of its imports are resolved.
  EXPECT_EQ(log.opened, std::vector<std::string>{"fixture_provider.dll"});
  EXPECT_EQ(std::set<std::string>(log.resolvedNames.begin(), log.resolvedNames.end()),
            (std::set<std::string>{"ProviderNote", "ProviderAdd"}));
  // The lookup entry is 0x80000007 (or its 64-bit twin); the hook sees 7.
  EXPECT_EQ(log.resolvedOrdinals, std::vector<unsigned>{7});
  ASSERT_EQ(m->libraryCount, 1);
  EXPECT_EQ(m->libraries[0], fixtures::ProviderHandle());

  // The address table holds what the hook returned, entry for entry.
  const std::size_t descriptor = image.Offset(image.DirectoryRva(1));
  // Offset 16 of the first import descriptor is FirstThunk, the RVA of the address table the
  // loader fills in.
  const auto firstThunk = image.At<std::uint32_t>(descriptor + 16);
  const std::size_t width = image.wide ? 8 : 4;
  for (std::size_t i = 0; i < log.results.size(); ++i) {
    std::uint64_t slot = 0;
    std::memcpy(&slot, m->imageBase + firstThunk + i * width, width);
    // PE32 slots are 4 bytes, so only the low 32 bits of each returned pointer can be stored.
    const std::uint64_t expected = image.wide ? log.results[i] : (log.results[i] & 0xFFFFFFFFu);
    EXPECT_EQ(slot, expected) << "slot " << i;
  }
  // end starts at 1, so a slot copy that reads zero shows the table is terminated right after the
  // last resolved entry.
  std::uint64_t end = 1;
  std::memcpy(&end, m->imageBase + firstThunk + log.results.size() * width, width);
  EXPECT_EQ(end, 0u);

  UnloadModule(m);
  // The provider handle is closed exactly once at unload.
  EXPECT_EQ(log.closed, std::vector<void*>{fixtures::ProviderHandle()});
  ExpectNothingLeft(log);
}

TEST_P(LoaderTest, EntryPointSeesAttachAtLoadAndDetachAtUnload) {
  const pefile::Image image = Fixture("full");
  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  // attached reads 1 after an attach the entry point accepted.
  EXPECT_EQ(m->attached, 1);
  UnloadModule(m);
  const auto calls = standin::CallsOf(Op::CallEntryPoint);
  ASSERT_EQ(calls.size(), 2u);
  // This load lands at the preferred base, so the recorded address is the file's base plus its
  // entry point. Value 1 is the attach call and value 0 the detach call.
  EXPECT_EQ(calls[0].address, image.imageBase + image.entryPoint);
  EXPECT_EQ(calls[0].value, 1u);
  EXPECT_EQ(calls[1].value, 0u);
  if (Runnable()) {
    // The fixture itself reported both, through its bound import.
    EXPECT_EQ(fixtures::Notes(), (std::vector<int>{101, 100}));
  }
}

TEST_P(LoaderTest, ExportsAreFoundWithoutRegardToCaseAndTheFirstEqualNameWins) {
  const pefile::Image image = Fixture("full");
  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  // Of "VALUE" and "Value", the one earlier in the name table answers.
  std::uint32_t firstRva = 0;
  std::uint32_t secondRva = 0;
  for (const pefile::Export& e : image.Exports()) {
    if (e.name != "VALUE" && e.name != "Value") continue;
    (firstRva == 0 ? firstRva : secondRva) = e.rva;
  }
  ASSERT_NE(firstRva, 0u);
  ASSERT_NE(secondRva, 0u);
  ASSERT_NE(firstRva, secondRva);
  // Every spelling, whatever its case, must resolve to the export that comes first.
  for (const char* name : {"value", "VALUE", "Value", "vAlUe"}) {
    EXPECT_EQ(FindModuleExport(m, name), m->imageBase + firstRva) << name;
  }
  if (Runnable()) {
    EXPECT_EQ(fixtures::CallX64<int>(FindModuleExport(m, "value")), 1);
  }

  // Near misses must fail: a prefix, a longer name, the empty name and an absent one.
  for (const char* name : {"Valu", "Values", "", "NoSuchExport"}) {
    EXPECT_EQ(FindModuleExport(m, name), nullptr) << name;
    EXPECT_EQ(ModuleLastError(), kErrorProcNotFound) << name;
  }
  // A null module fails the same way and sets the same code.
  EXPECT_EQ(FindModuleExport(nullptr, "Value"), nullptr);
  EXPECT_EQ(ModuleLastError(), kErrorProcNotFound);
  UnloadModule(m);
}

TEST_P(LoaderTest, ExportLookupFailsForEveryKindOfBrokenExportTable) {
  struct Case {
    const char* name;
    std::function<void(pefile::Image&)> mutate;
  };
  const Case cases[] = {
      {"no export directory",
       [](pefile::Image& i) {
         // The export data directory sits at offset 96 of a PE32 optional header and at 112 of a
         // PE32+ one; a size of 0 means there is no export table.
         i.Put<std::uint32_t>(i.optionalHeader + (i.wide ? 112 : 96) + 4, 0);
       }},
      {"no names",
       [](pefile::Image& i) { i.Put<std::uint32_t>(i.Offset(i.DirectoryRva(0)) + 24, 0); }},
      {"no functions",
       [](pefile::Image& i) { i.Put<std::uint32_t>(i.Offset(i.DirectoryRva(0)) + 20, 0); }},
      {"name's index past the functions",
       [](pefile::Image& i) {
         const std::size_t dir = i.Offset(i.DirectoryRva(0));
         const auto functions = i.At<std::uint32_t>(dir + 20);
         // The first name's ordinal becomes the function count, one past the last valid function
         // index.
         i.Put<std::uint16_t>(i.Offset(i.At<std::uint32_t>(dir + 36)),
                              static_cast<std::uint16_t>(functions));
       }},
      {"names table outside the image",
       [](pefile::Image& i) {
         // The names table is moved to 2 bytes before SizeOfImage, so its first 4-byte entry
         // reaches past the image.
         i.Put<std::uint32_t>(i.Offset(i.DirectoryRva(0)) + 32, i.sizeOfImage - 2);
       }},
      {"export section not readable",
       [](pefile::Image& i) {
         const pefile::Section* edata = i.Find(".edata");
         i.Put<std::uint32_t>(edata->headerOffset + 36, 0x00000040);  // initialised data, no access
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an unchanged copy of the noentry fixture.
    pefile::Image image = Fixture("noentry");
    ASSERT_NE(image.Find(".edata"), nullptr);
    c.mutate(image);
    HookLog log;
    InMemoryModule* m = Load(image, &log);
    // A broken export table does not stop the load; only the lookup fails.
    ASSERT_NE(m, nullptr) << ModuleLastError();
    EXPECT_EQ(FindModuleExport(m, "Answer"), nullptr);
    EXPECT_EQ(ModuleLastError(), kErrorProcNotFound);
    UnloadModule(m);
  }
}

// Damaged images of known length: each load either fails with a code or
// gives a module that can be searched and unloaded; nothing is ever left
// behind, and the sanitizer build sees no byte read or written outside the
// source or the region.
TEST_P(LoaderTest, DamagedImagesFailCleanlyOrLoadWhole) {
  const pefile::Image pristine = Fixture("full");
  std::vector<std::pair<std::size_t, std::size_t>> tables;  // file ranges of the walked tables
  for (const char* name : {".reloc", ".idata", ".edata"}) {
    if (const pefile::Section* s = pristine.Find(name))
      tables.push_back({s->rawPointer, s->rawSize});
  }
  ASSERT_EQ(tables.size(), 3u);
  standin::CurrentSettings().runEntryPoints = false;  // damaged code is never run
  // A fixed seed, so a failing round can be reproduced by its number.
  std::mt19937 random(1234);
  int loaded = 0;
  int failed = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::uint8_t> bytes = pristine.bytes;
    // Each round damages 1 to 4 bytes.
    const int damage = 1 + static_cast<int>(random() % 4);
    for (int d = 0; d < damage; ++d) {
      std::size_t at;
      // A third of the damage lands in the headers, a third in the relocation, import and export
      // tables, and a third anywhere in the file.
      switch (random() % 3) {
        case 0: at = random() % pristine.sizeOfHeaders; break;
        case 1: {
          const auto& table = tables[random() % tables.size()];
          at = table.first + random() % table.second;
          break;
        }
        default: at = random() % bytes.size(); break;
      }
      // Boundary byte values, with a random byte as the fifth choice.
      const std::uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, static_cast<std::uint8_t>(random())};
      bytes[at] = values[random() % 5];
    }
    HookLog log;
    // The sized load lets the loader bound its reads by the real length of the damaged copy.
    InMemoryModule* m = LoadModuleFromMemorySized(bytes.data(), bytes.size(), fixtures::OpenHook,
                                                  fixtures::ResolveHook, fixtures::CloseHook, &log);
    if (m != nullptr) {
      ++loaded;
      // The results are ignored; these lookups must only finish, whatever the table now holds.
      FindModuleExport(m, "Value");
      FindModuleExport(m, "ZeroedSum");
      UnloadModule(m);
    } else {
      ++failed;
      // A failed load must always leave a nonzero code.
      EXPECT_NE(ModuleLastError(), 0u) << "round " << round;
    }
    // ASSERT stops at the first round that leaks, whose number is printed.
    ASSERT_EQ(standin::LiveRegions(), 0) << "round " << round;
    ASSERT_EQ(standin::LiveRecords(), 0) << "round " << round;
    ASSERT_EQ(standin::LiveArrays(), 0) << "round " << round;
    ASSERT_EQ(log.openCount, 0) << "round " << round;
  }
  // Both outcomes must occur often, so the damage is neither always harmless nor always fatal.
  EXPECT_GT(loaded, 50);
  EXPECT_GT(failed, 50);
}

TEST_P(LoaderTest, ImageShorterThanItsHeadersSayIsRefusedBeforeAnyAllocation) {
  const pefile::Image image = Fixture("full");
  std::size_t rawEnd = 0;  // the file may go on past this with its symbol table
  for (const pefile::Section& section : image.sections) {
    rawEnd = std::max<std::size_t>(rawEnd, section.rawPointer + section.rawSize);
  }
  // The lengths tried: no bytes at all; 0x3F, which cuts the e_lfanew field at 0x3C; e_lfanew +
  // 30, inside the optional header that starts 24 bytes after the signature; one byte short of the
  // headers; and one byte short of the last section's raw data.
  for (std::size_t length : {std::size_t{0}, std::size_t{0x3F}, std::size_t{image.lfanew + 30},
                             std::size_t{image.sizeOfHeaders - 1}, rawEnd - 1}) {
    SCOPED_TRACE(length);
    HookLog log;
    EXPECT_EQ(LoadModuleFromMemorySized(image.bytes.data(), length, fixtures::OpenHook,
                                        fixtures::ResolveHook, fixtures::CloseHook, &log),
              nullptr);
    EXPECT_EQ(ModuleLastError(), kErrorBadExeFormat);
    // Refused on length alone, before any region is reserved.
    EXPECT_TRUE(standin::CallsOf(Op::ReserveRegion).empty());
  }
}

TEST_P(LoaderTest, SectionsGetTheirTableProtectionAndDiscardableOnesAreDecommitted) {
  // The table index is execute * 4 + read * 2 + write. For example, read plus execute gives 6,
  // which maps to 0x20.
  const std::uint32_t expectedTable[8] = {0x01, 0x08, 0x02, 0x04, 0x10, 0x80, 0x20, 0x40};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SectionProtectionTable[i], expectedTable[i]) << i;

  pefile::Image image = Fixture("full");
  // One section is marked not cacheable, which adds PAGE_NOCACHE.
  pefile::Section* rdata = const_cast<pefile::Section*>(image.Find(".rdata"));
  ASSERT_NE(rdata, nullptr);
  // 0x04000000 is the not-cached characteristic. The header bytes are rewritten as well, since the
  // loader reads the image bytes and not this Section record.
  rdata->characteristics |= 0x04000000;
  image.Put<std::uint32_t>(rdata->headerOffset + 36, rdata->characteristics);

  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  std::vector<standin::Call> expectedProtects;
  std::vector<standin::Call> expectedDecommits;
  int discardable = 0;
  for (const pefile::Section& s : image.sections) {
    const auto at = reinterpret_cast<std::uintptr_t>(m->imageBase + s.virtualAddress);
    if ((s.characteristics & kDiscardable) != 0) {
      ++discardable;
      // A discardable section is expected to be decommitted over its raw size, which leaves
      // protection 0 on its first page.
      expectedDecommits.push_back({Op::Decommit, at, s.rawSize, 0, 0});
      EXPECT_EQ(standin::PageProtection(m->imageBase + s.virtualAddress), 0u) << s.name;
      continue;
    }
    // Bits 29, 30 and 31 are execute, read and write. For example, a read-write data section gives
    // 2 + 1 = 3, which maps to 0x04.
    const int index = ((s.characteristics >> 29) & 1) * 4 + ((s.characteristics >> 30) & 1) * 2 +
                      ((s.characteristics >> 31) & 1);
    std::uint32_t protection =
        expectedTable[index] | ((s.characteristics & 0x04000000) ? 0x200 : 0);
    std::uint32_t size = s.rawSize;
    // A section without raw data is expected to take the optional header's initialised or
    // uninitialised data size by its flags; if that size is 0, no protect call is expected.
    if (size == 0) {
      size = (s.characteristics & 0x40)   ? image.initializedData
             : (s.characteristics & 0x80) ? image.uninitializedData
                                          : 0;
    }
    if (size != 0) expectedProtects.push_back({Op::Protect, at, size, protection, 0});
  }
  EXPECT_GE(discardable, 1) << "the fixture must have a discardable section";
  // Compares address, size and value only, and keeps the order of the calls, which must follow the
  // section table.
  auto same = [](const std::vector<standin::Call>& a, const std::vector<standin::Call>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].address != b[i].address || a[i].size != b[i].size || a[i].value != b[i].value)
        return false;
    }
    return true;
  };
  EXPECT_TRUE(same(standin::CallsOf(Op::Protect), expectedProtects));
  EXPECT_TRUE(same(standin::CallsOf(Op::Decommit), expectedDecommits));
  UnloadModule(m);
}

TEST_P(LoaderTest, SectionWithoutRawDataGetsOneAlignmentOfZeros) {
  standin::CurrentSettings().runEntryPoints = false;  // the entry point writes its own data
  const pefile::Image image = Fixture("full");
  const pefile::Section* bss = image.Find(".bss");
  ASSERT_NE(bss, nullptr);
  ASSERT_EQ(bss->rawSize, 0u);
  // Longer than one alignment, so a commit sized from virtualSize would be told apart from the
  // expected one.
  ASSERT_GT(bss->virtualSize, image.sectionAlignment)
      << "the section must reach past one alignment";
  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  bool committed = false;
  for (const standin::Call& c : standin::CallsOf(Op::Commit)) {
    if (c.address == reinterpret_cast<std::uintptr_t>(m->imageBase + bss->virtualAddress)) {
      // Exactly one section alignment is committed at the section's start, whatever its virtual
      // size.
      EXPECT_EQ(c.size, image.sectionAlignment);
      committed = true;
    }
  }
  EXPECT_TRUE(committed);
  const std::uint8_t* bytes = m->imageBase + bss->virtualAddress;
  // The whole virtual size must read as zeros and stay writable.
  EXPECT_EQ(std::count(bytes, bytes + bss->virtualSize, 0), static_cast<long>(bss->virtualSize));
  EXPECT_EQ(standin::PageProtection(bytes), kPageReadWrite);
  if (Runnable()) {
    EXPECT_EQ(fixtures::CallX64<int>(FindModuleExport(m, "ZeroedSum")), 0);
  }
  UnloadModule(m);
}

TEST_P(LoaderTest, EntryPointOfZeroIsNeverCalled) {
  const pefile::Image image = Fixture("noentry");
  ASSERT_EQ(image.entryPoint, 0u);
  HookLog log;
  InMemoryModule* m = Load(image, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  // An entry point of 0 leaves attached at 0, and no entry call is recorded at load or unload.
  EXPECT_EQ(m->attached, 0);
  if (Runnable()) {
    EXPECT_EQ(fixtures::CallX64<int>(FindModuleExport(m, "Answer")), 42);
  }
  UnloadModule(m);
  EXPECT_TRUE(standin::CallsOf(Op::CallEntryPoint).empty());
  ExpectNothingLeft(log);
}

TEST_P(LoaderTest, ReloadAfterUnloadGetsThePreferredBaseAndAFreshImage) {
  const pefile::Image image = Fixture("full");
  HookLog log;
  InMemoryModule* first = Load(image, &log);
  ASSERT_NE(first, nullptr) << ModuleLastError();
  if (Runnable()) fixtures::CallX64<int>(FindModuleExport(first, "ZeroedSum"));  // dirties .bss
  UnloadModule(first);
  InMemoryModule* second = Load(image, &log);
  ASSERT_NE(second, nullptr) << ModuleLastError();
  // The preferred base is free again only if the first unload released its region.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second->imageBase), image.imageBase);
  EXPECT_EQ(second->attached, 1);
  EXPECT_EQ(second->libraryCount, 1);
  if (Runnable()) {
    // AttachCount 1 and ZeroedSum 0 show a fresh copy, not the data the first instance left
    // behind.
    EXPECT_EQ(fixtures::CallX64<int>(FindModuleExport(second, "AttachCount")), 1);
    EXPECT_EQ(fixtures::CallX64<int>(FindModuleExport(second, "ZeroedSum")), 0);
  }
  UnloadModule(second);
  ExpectNothingLeft(log);
}

TEST_P(LoaderTest, UnloadOfNullDoesNothing) {
  EXPECT_EQ(UnloadModule(nullptr), 0);
  // Null unloads return 0 and make no platform call at all.
  EXPECT_TRUE(standin::Calls().empty());
}

// Every way a load can fail: the code it leaves, and nothing left behind.
struct FailureCase {
  const char* name;
  const char* fixture;
  // Edits the fixture's bytes before loading; it receives the machine for layout-dependent edits.
  std::function<void(pefile::Image&, const std::string& machine)> mutate;
  // Adjusts the platform settings and the hook log before they are installed.
  std::function<void(standin::Settings&, HookLog&, const std::string& machine)> arrange;
  std::uint32_t code;
  bool nothingReserved;  // refused before any region was asked for
};

void NoChange(pefile::Image&, const std::string&) {}
void NoArrangement(standin::Settings&, HookLog&, const std::string&) {}

const FailureCase kFailures[] = {
    {"MZ missing", "full", [](pefile::Image& i, const std::string&) { i.bytes[0] = 'X'; },
     NoArrangement, kErrorBadExeFormat, true},
    {"PE signature missing", "full",
     [](pefile::Image& i, const std::string&) { i.bytes[i.lfanew + 1] = 'X'; }, NoArrangement,
     kErrorBadExeFormat, true},
    {"layout of the other machine", "full", NoChange,
     [](standin::Settings& s, HookLog&, const std::string& machine) {
       // imageMagic is set to the other layout's magic, PE32 for x86_64 and PE32+ for i686.
       s.imageMagic = machine == "x86_64" ? kPe32Magic : kPe32PlusMagic;
     },
     kErrorBadExeFormat, true},
    {"section reaching past the image", "full",
     [](pefile::Image& i, const std::string&) {
       const pefile::Section* data = i.Find(".data");
       // The data section is moved to 0x100 below SizeOfImage; the test expects the load to be
       // refused for reaching past the image.
       i.Put<std::uint32_t>(data->headerOffset + 12, i.sizeOfImage - 0x100);
     },
     NoArrangement, kErrorBadExeFormat, true},
    {"no region anywhere", "full", NoChange,
     [](standin::Settings& s, HookLog&, const std::string&) {
       // Both the preferred base and every other base are refused.
       s.refusePreferredBase = s.refuseAnyBase = true;
     },
     kErrorOutOfMemory, false},
    {"record not allocated", "full", NoChange,
     [](standin::Settings& s, HookLog&, const std::string&) { s.failRecord = true; },
     kErrorOutOfMemory, false},
    {"imported library not opened", "full", NoChange,
     [](standin::Settings&, HookLog& log, const std::string&) { log.refuseOpen = true; },
     kErrorModNotFound, false},
    {"library list cannot grow", "full", NoChange,
     [](standin::Settings& s, HookLog&, const std::string&) { s.failArrayGrowth = true; },
     kErrorOutOfMemory, false},
    {"imported symbol not resolved", "full", NoChange,
     [](standin::Settings&, HookLog& log, const std::string&) { log.refuseOrdinal = 7; },
     kErrorProcNotFound, false},
    {"entry point refuses the attach", "refuse", NoChange,
     [](standin::Settings& s, HookLog&, const std::string&) { s.simulatedEntryResult = 0; },
     kErrorDllInitFailed, false},
    {"relocation block of size 0 at a foreign base", "full",
     [](pefile::Image& i, const std::string&) {
       // Offset 4 of the first relocation block is its size; a size of 0 matters only at a foreign
       // base, where the blocks are walked.
       i.Put<std::uint32_t>(i.Offset(i.DirectoryRva(5)) + 4, 0);
     },
     [](standin::Settings& s, HookLog&, const std::string&) { s.refusePreferredBase = true; },
     kErrorBadExeFormat, false},
};

TEST_P(LoaderTest, EveryFailureLeavesItsCodeAndNothingBehind) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    pefile::Image image = Fixture(c.fixture);
    c.mutate(image, Machine());
    // Each case installs its own default settings, replacing the installation SetUp made, so one
    // case's settings and calls don't leak into the next.
    standin::Settings settings;
    HookLog log;
    c.arrange(settings, log, Machine());
    standin::Install(settings);
    // Cleared again here, since SetUp ran only once for all the cases.
    fixtures::Notes().clear();

    EXPECT_EQ(Load(image, &log), nullptr);
    EXPECT_EQ(ModuleLastError(), c.code);
    ExpectNothingLeft(log);
    if (c.nothingReserved) {
      EXPECT_TRUE(standin::CallsOf(Op::ReserveRegion).empty());
      EXPECT_TRUE(standin::CallsOf(Op::AllocateRecord).empty());
    }
    // No detach for an image whose attach failed or never happened.
    for (const standin::Call& call : standin::CallsOf(Op::CallEntryPoint))
      EXPECT_EQ(call.value, 1u);
  }
}

TEST_P(LoaderTest, RefusedAttachIsNotCalledAgain) {
  const pefile::Image image = Fixture("refuse");
  standin::CurrentSettings().simulatedEntryResult = 0;
  HookLog log;
  EXPECT_EQ(Load(image, &log), nullptr);
  EXPECT_EQ(ModuleLastError(), kErrorDllInitFailed);
  // Exactly one entry call: the refused attach is not followed by a detach.
  ASSERT_EQ(standin::CallsOf(Op::CallEntryPoint).size(), 1u);
  // The x86-64 fixture ran: it noted its one attach call and refused it itself.
  if (Runnable()) {
    EXPECT_EQ(fixtures::Notes(), std::vector<int>{201});
  }
}

INSTANTIATE_TEST_SUITE_P(BothMachines, LoaderTest, ::testing::Values("i686", "x86_64"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
