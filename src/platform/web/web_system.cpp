// Events, keys, pauses and the clock, from the page. Every wait yields to the
// browser, so the program's own loops run unchanged between animation frames.
#include <cstdint>

#include "common/clock_math.h"
#include "platform/system.h"
#include "platform/web/web_between_frames.h"
#include "platform/web/web_page.h"
#include "platform/web/web_screen.h"
#include "present/key_latch.h"

namespace {
// The page records presses as they come; the program latches them here, between queries.
KeyLatches g_latches;
}  // namespace

void WaitForEventAndDispatch() {
  for (;;) {
    if (PageTakeEvent()) return;
    RunBetweenFramesTask();
    PageWaitForAnimationFrame();
  }
}

void DispatchOnePendingEvent() { PageTakeEvent(); }

int QueryKey(int virtualKey) {
  for (int key = PageTakeKeyPress(); key != 0; key = PageTakeKeyPress())
    KeyLatchPress(g_latches, key);
  NoteKeyQuery(virtualKey);
  return KeyLatchQuery(g_latches, virtualKey, PageKeyDown(virtualKey));
}

void PauseMs(int milliseconds) { PageSleep(milliseconds); }

std::int64_t ElapsedMs() { return static_cast<std::int64_t>(PageNowMs()); }

std::uint32_t TickCount() { return MicrosecondTick(PageNowMs()); }

void ExitProcessWithCode(int code) { PageEndRun(code); }
