// The demo draws 60 frames a second for as long as it runs: after the first minute
// (every text on screen, every cache filled) a frame takes no memory from the heap.
// Under Wine, blocks taken and given back every frame spread the Windows heap over
// fresh pages, and the program's memory crept up by most of a megabyte a minute.
// Its own program: it counts every operator new of the process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "assets/assets.h"
#include "effect_fixtures.h"
#include "effects/effects_frame.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kFramesPerMinute = 3600;

TEST(FrameAllocations, NoneAfterTheFirstMinute) {
  if (GetAsset(AssetId::BigText).size == 0 || GetAsset(AssetId::BigFontPicture).size == 0)
    GTEST_SKIP() << "the effects' pictures and texts are not in assets/built/ for this build";
  for (const int offset : {0, 40}) {  // window and full screen
    EffectState fx;
    StartEffects(fx, offset);
    for (int frame = 0; frame < kFramesPerMinute; ++frame) DrawEffectsFrame(fx);
    const long before = g_allocations.load();
    for (int frame = 0; frame < kFramesPerMinute; ++frame) DrawEffectsFrame(fx);
    EXPECT_EQ(g_allocations.load() - before, 0)
        << "allocations in a minute of frames, offset " << offset;
  }
}

}  // namespace
