// The loader on images made by hand (crafted_images.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crafted_images.h"
#include "loader/module_loader.h"
#include "recording_platform.h"

namespace crafted {
namespace {

using standin::Op;

class CraftedImageTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::Install(); }
  void TearDown() override { standin::Uninstall(); }

  static InMemoryModule* Load(const std::vector<std::uint8_t>& image) {
    return LoadModuleFromMemorySized(image.data(), image.size(), nullptr, nullptr, nullptr,
                                     nullptr);
  }
};

TEST_F(CraftedImageTest, SectionThatWouldTakeTheHeadersReadAccessIsRefused) {
  // Protections cover whole pages: a section that starts in the headers' page gives
  // its protection to the headers too, and the loader reads them again later.
  struct Case {
    const char* name;
    std::uint32_t va;
    std::uint32_t characteristics;
    bool loads;
    std::uint32_t headerProtection;  // of the headers' page once loaded
  };
  const Case cases[] = {
      {"no access, in the headers' page", 0x400, kInitializedData, false, 0},
      {"execute only, in the headers' page", 0x400, kCode | kExecute, false, 0},
      {"discardable, in the headers' page", 0x400, kInitializedData | kRead | kDiscardable, false,
       0},
      {"read-only, in the headers' page", 0x400, kInitializedData | kRead, true, kPageReadOnly},
      {"no access, a page of its own", 0x1000, kInitializedData, true, kPageReadWrite},
  };
  for (const Case& c : cases) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (wide ? ", PE32+" : ", PE32"));
      standin::Install();
      // 440 bytes in all, as small as such an image gets.
      const std::vector<std::uint8_t> image =
          OneSectionImage(c.va, 440 - HeadersEnd(wide), c.characteristics, 0x2000, wide);
      InMemoryModule* m = Load(image);
      if (!c.loads) {
        EXPECT_EQ(m, nullptr);
        EXPECT_EQ(ModuleLastError(), kErrorBadExeFormat);
        EXPECT_TRUE(standin::CallsOf(Op::ReserveRegion).empty());
        EXPECT_TRUE(standin::CallsOf(Op::AllocateRecord).empty());
      } else {
        ASSERT_NE(m, nullptr) << ModuleLastError();
        EXPECT_EQ(standin::PageProtection(m->imageBase), c.headerProtection);
        // Both read the headers again.
        EXPECT_EQ(FindModuleExport(m, "Anything"), nullptr);
        EXPECT_EQ(ModuleLastError(), kErrorProcNotFound);
        UnloadModule(m);
      }
      EXPECT_EQ(standin::LiveRegions(), 0);
      EXPECT_EQ(standin::LiveRecords(), 0);
    }
  }
}

TEST_F(CraftedImageTest, HugeExportTableIsSearchedNotWalked) {
  const std::vector<std::uint8_t> image = HugeExportImage();
  InMemoryModule* m = Load(image);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  // The first position of a name's run: where the earliest equal name sits.
  const auto firstOf = [&](std::uint32_t distinct) {
    return m->imageBase + 0x2000 + 4 * ((distinct * kRepeat) % kFunctions);
  };
  struct Case {
    const char* name;
    std::uint8_t* expected;
  };
  const Case cases[] = {
      {"K0000", firstOf(0)},
      {"k0005", firstOf(5)},  // "K0005" comes first in the table
      {"K1023", firstOf(1023)},
      {"K1024", firstOf(kUpperNames + 1024)},  // only "k1024" exists
      {"k3071", firstOf(kUpperNames + 3071)},
      {"k3072", nullptr},
      {"k000", nullptr},
      {"k00050", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ClearCalls();
    EXPECT_EQ(FindModuleExport(m, c.name), c.expected);
    if (!c.expected) {
      EXPECT_EQ(ModuleLastError(), kErrorProcNotFound);
    }
    // The tables are checked once, not name by name.
    EXPECT_LE(standin::CallsOf(Op::IsReadable).size(), 1u);
  }
  UnloadModule(m);
}

TEST_F(CraftedImageTest, ExportTablesReachingPastTheirDirectoryAreRefused) {
  // The name count is bounded by what the directory's own size can hold.
  std::vector<std::uint8_t> image = HugeExportImage();
  Put32(image, kOptional + 100, 40 + 4 * kFunctions + 4 * kNames);  // the ordinals left out
  InMemoryModule* m = Load(image);
  ASSERT_NE(m, nullptr) << ModuleLastError();
  EXPECT_EQ(FindModuleExport(m, "K0000"), nullptr);
  EXPECT_EQ(ModuleLastError(), kErrorProcNotFound);
  UnloadModule(m);
}

}  // namespace
}  // namespace crafted
