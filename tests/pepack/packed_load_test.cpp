// Packed fixture DLLs through our own loader on its recording stand-in. The x86-64
// stub and fixture code run for real (Microsoft calling convention on Linux): the
// stub unpacks at a foreign base, the fixture's exports then work; a damaged image
// makes the stub refuse the attach, so the load fails cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "loader/module_loader.h"
#include "packed_fixtures.h"
#include "recording_platform.h"

namespace {

using fixtures::CallX64;
using fixtures::HookLog;

class PackedLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Settings settings;
    settings.refusePreferredBase = true;  // the stub must relocate what it unpacks
    standin::Install(settings);
    fixtures::Notes().clear();
  }
  void TearDown() override { standin::Uninstall(); }

  InMemoryModule* Load(const std::vector<std::uint8_t>& image, HookLog* log) {
    return LoadModuleFromMemorySized(image.data(), image.size(), fixtures::OpenHook,
                                     fixtures::ResolveHook, fixtures::CloseHook, log);
  }
  void ExpectNothingLeft(const HookLog& log) {
    EXPECT_EQ(standin::LiveRegions(), 0);
    EXPECT_EQ(standin::LiveRecords(), 0);
    EXPECT_EQ(log.openCount, 0);
  }
};

TEST_F(PackedLoadTest, PackedFixtureRunsAtAForeignBase) {
  const auto packed = packtest::Packed("x86_64", "full");
  ASSERT_FALSE(packed.empty());
  HookLog log;
  InMemoryModule* m = Load(packed, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  pepack::PeView pe;
  pepack::ReadPeView(packed, &pe);
  EXPECT_NE(reinterpret_cast<std::uintptr_t>(m->imageBase), pe.imageBase);
  EXPECT_EQ(m->attached, 1);
  // The fixture's own entry point ran after the stub: it noted the attach (101).
  EXPECT_EQ(fixtures::Notes(), std::vector<int>{101});
  const auto call = [&](const char* name, auto... args) {
    void* f = FindModuleExport(m, name);
    EXPECT_NE(f, nullptr) << name;
    return f != nullptr ? CallX64<int>(f, args...) : -1;
  };
  EXPECT_EQ(call("ReadTable", 0), 11) << "a pointer in the packed .data, relocated by the stub";
  EXPECT_EQ(call("ReadTable", 1), 22);
  EXPECT_EQ(call("AttachCount"), 1) << "the stub ran the fixture's entry point once";
  EXPECT_EQ(call("ZeroedSum"), 0);
  UnloadModule(m);
  EXPECT_EQ(fixtures::Notes(), (std::vector<int>{101, 100}));
  ExpectNothingLeft(log);
}

TEST_F(PackedLoadTest, EntryPointThatRefusesStillRefusesWhenPacked) {
  const auto packed = packtest::Packed("x86_64", "refuse");
  ASSERT_FALSE(packed.empty());
  HookLog log;
  EXPECT_EQ(Load(packed, &log), nullptr);
  EXPECT_EQ(ModuleLastError(), 1114u);  // ERROR_DLL_INIT_FAILED
  ExpectNothingLeft(log);
}

// A damaged payload or info block: the stub refuses the attach, nothing of the
// original code runs, and the loader releases everything.
TEST_F(PackedLoadTest, DamagedImageFailsItsAttach) {
  const auto packed = packtest::Packed("x86_64", "full");
  ASSERT_FALSE(packed.empty());
  pepack::PeView pe;
  pepack::ReadPeView(packed, &pe);
  const pepack::Section& stub = pe.sections.back();
  PackInfo info;
  std::memcpy(&info, &packed[stub.rawOffset], sizeof info);
  const std::uint32_t payloadOffset = stub.rawOffset + (info.payloadRva - stub.virtualAddress);
  for (std::uint32_t offset : {stub.rawOffset + 20, payloadOffset + 3,
                               payloadOffset + info.payloadSize - 1}) {
    auto damaged = packed;
    damaged[offset] ^= 0x41;
    HookLog log;
    EXPECT_EQ(Load(damaged, &log), nullptr) << "byte " << offset;
    EXPECT_EQ(ModuleLastError(), 1114u);
    EXPECT_TRUE(fixtures::Notes().empty()) << "the fixture's entry point never ran";
    ExpectNothingLeft(log);
  }
}

// After unpacking, the stub of an image that imports VirtualProtect gives every packed
// section the protection of its original header back: the loader mapped them writable
// by the packed headers first. Without the import they stay writable. Read-only data
// that relocation rewrites is rewritten before it turns read-only: the stand-in's pages
// fault on a write otherwise.
TEST_F(PackedLoadTest, PackedSectionsGetTheirOwnProtectionsBackThroughVirtualProtect) {
  const struct {
    const char* fixture;
    std::map<std::string, std::uint32_t> protections;  // by section, on every page
  } cases[] = {
      {"protect", {{".text", kPageExecuteRead}, {".rdata", kPageReadOnly}, {".data", kPageReadWrite}}},
      {"full", {{".text", kPageExecuteReadWrite}, {".data", kPageReadWrite}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const auto packed = packtest::Packed("x86_64", c.fixture);
    ASSERT_FALSE(packed.empty());
    HookLog log;
    InMemoryModule* m = Load(packed, &log);
    ASSERT_NE(m, nullptr) << ModuleLastError();
    pepack::PeView pe;
    pepack::ReadPeView(packed, &pe);
    std::size_t seen = 0;
    for (const pepack::Section& s : pe.sections) {
      const auto wanted = c.protections.find(s.name);
      if (wanted == c.protections.end()) continue;
      ++seen;
      ASSERT_EQ(s.rawSize, 0u) << s.name << " is packed";
      for (std::uint32_t page = 0; page < s.Span(); page += standin::kPageSize)
        EXPECT_EQ(standin::PageProtection(m->imageBase + s.virtualAddress + page), wanted->second)
            << s.name << " +" << page;
    }
    EXPECT_EQ(seen, c.protections.size());
    UnloadModule(m);
    ExpectNothingLeft(log);
  }
}

// The protect fixture's code works on its unpacked, protected sections: the pointers of
// its read-only table were relocated, its data stays writable.
TEST_F(PackedLoadTest, ProtectedPackedFixtureRuns) {
  const auto packed = packtest::Packed("x86_64", "protect");
  ASSERT_FALSE(packed.empty());
  HookLog log;
  InMemoryModule* m = Load(packed, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  const auto call = [&](const char* name, auto... args) {
    void* f = FindModuleExport(m, name);
    EXPECT_NE(f, nullptr) << name;
    return f != nullptr ? CallX64<int>(f, args...) : -1;
  };
  EXPECT_EQ(call("ReadConstant", 0), 7);
  EXPECT_EQ(call("ReadConstant", 1), 7);
  EXPECT_EQ(call("Bump"), 8);
  EXPECT_EQ(call("ReadConstant", 1), 8);
  UnloadModule(m);
  ExpectNothingLeft(log);
}

// The i686 stub cannot run here; its unpacking code can, on the image as our loader
// mapped it at a foreign base: every packed section comes back as the original
// relocated to that base.
TEST_F(PackedLoadTest, I686PackedImageUnpacksToTheOriginalAsOurLoaderMapsIt) {
  standin::CurrentSettings().runEntryPoints = false;
  const auto original = packtest::Fixture("i686", "full");
  const auto packed = packtest::Packed("i686", "full");
  ASSERT_FALSE(packed.empty());
  HookLog log;
  InMemoryModule* m = Load(packed, &log);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  pepack::PeView in, out;
  pepack::ReadPeView(original, &in);
  pepack::ReadPeView(packed, &out);
  const std::uint32_t base = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m->imageBase));
  ASSERT_EQ(PackUnpackImage(m->imageBase, out.sizeOfImage, packtest::InfoRva(packed), base), PACK_OK);
  const auto expected = pepack::MapImage(original, static_cast<std::uint32_t>(base - in.imageBase));
  int compared = 0;
  for (std::size_t k = 0; k < in.sections.size(); ++k) {
    const pepack::Section& s = in.sections[k];
    if (s.rawSize == 0 || out.sections[k].rawSize != 0) continue;  // not packed
    if (s.name == ".reloc") continue;  // emptied: its table moved to the stub's section
    ++compared;
    for (std::uint32_t i = 0; i < s.Span(); ++i)
      ASSERT_EQ(m->imageBase[s.virtualAddress + i], expected[s.virtualAddress + i]) << s.name << " +" << i;
  }
  EXPECT_GE(compared, 2) << "at least .text and .data are packed";
  UnloadModule(m);
}

}  // namespace
