// The page's side of web_page.h lives in page.js as `diskIntroPage`; these are the
// bridges to it. Pointers reach the page as offsets into the program's memory.
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace {

// Each EM_JS body runs in the page's JavaScript against the diskIntroPage object; answers cross
// back as plain numbers, and the C++ wrappers below read any non-zero int as true.
EM_JS(int, JsTakeEvent, (), { return diskIntroPage.takeEvent(); });
EM_JS(int, JsTakeKeyPress, (), { return diskIntroPage.takeKeyPress(); });
EM_JS(int, JsKeyDown, (int key), { return diskIntroPage.keyDown(key) ? 1 : 0; });
// Awaiting inside EM_ASYNC_JS suspends the program's whole stack until the page's promise settles,
// so PageWaitForAnimationFrame returns only then, with the promise's value as a double.
EM_ASYNC_JS(double, JsWaitForAnimationFrame, (), { return await diskIntroPage.animationFrame(); });
// The stamp is in fractional milliseconds from the page's time origin, the clock the frame step
// compares against.
EM_JS(double, JsNowMs, (), { return performance.now(); });
// The pixel pointer reaches the page as a byte offset into HEAPU8, so the page reads the picture
// straight from the program's memory, row by row using the stride.
EM_JS(void, JsShowLauncher, (const void* p, int w, int h, int stride, unsigned key),
      { diskIntroPage.showLauncher(HEAPU8, p, w, h, stride, key); });
EM_JS(void, JsDrawIntoLauncher, (const void* p, int w, int h, int stride, int x, int y),
      { diskIntroPage.drawIntoLauncher(HEAPU8, p, w, h, stride, x, y); });
EM_JS(void, JsHideLauncher, (), { diskIntroPage.hideLauncher(); });
EM_ASYNC_JS(int, JsFullScreenGranted, (),
            { return (await diskIntroPage.fullScreenGranted()) ? 1 : 0; });
// Title and text are read through HEAPU16 as UTF-16 code units, with their lengths in units, since
// no terminator is passed.
EM_ASYNC_JS(int, JsAskYesNo, (const void* title, int titleLength, const void* text, int textLength),
            {
              return (await diskIntroPage.askYesNo(HEAPU16, title, titleLength, text, textLength))
                         ? 1
                         : 0;
            });
// The flag crosses as an int and is turned back into a boolean for the page.
EM_JS(void, JsOpenScreen, (int w, int h, int full), { diskIntroPage.openScreen(w, h, full != 0); });
EM_JS(void, JsPresent, (const void* p, int w, int h), { diskIntroPage.present(HEAPU8, p, w, h); });
EM_JS(void, JsDemoFrameShown, (int frame), { diskIntroPage.demoFrameShown(frame); });
EM_JS(void, JsCloseScreen, (), { diskIntroPage.closeScreen(); });
EM_JS(int, JsAudioRate, (), { return diskIntroPage.audioRate(); });
EM_JS(double, JsFramesPlayed, (), { return diskIntroPage.framesPlayed(); });
// The page drops this run and starts a fresh one; this run waits for ever.
EM_ASYNC_JS(void, JsEndRun, (int code), { await diskIntroPage.endRun(code); });

}  // namespace

bool PageTakeEvent() { return JsTakeEvent() != 0; }
int PageTakeKeyPress() { return JsTakeKeyPress(); }
bool PageKeyDown(int virtualKey) { return JsKeyDown(virtualKey) != 0; }
double PageWaitForAnimationFrame() { return JsWaitForAnimationFrame(); }
// Negative pauses are clamped to 0 before emscripten_sleep, which suspends the program and lets
// the browser run meanwhile.
void PageSleep(int milliseconds) { emscripten_sleep(milliseconds > 0 ? milliseconds : 0); }
double PageNowMs() { return JsNowMs(); }

void PageShowLauncher(const std::uint32_t* pixels, int width, int height, int stride,
                      std::uint32_t key) {
  JsShowLauncher(pixels, width, height, stride, key);
}
void PageDrawIntoLauncher(const std::uint32_t* pixels, int width, int height, int stride, int x,
                          int y) {
  JsDrawIntoLauncher(pixels, width, height, stride, x, y);
}
void PageHideLauncher() { JsHideLauncher(); }

bool PageFullScreenGranted() { return JsFullScreenGranted() != 0; }
bool PageAskYesNo(const char16_t* title, int titleLength, const char16_t* text, int textLength) {
  return JsAskYesNo(title, titleLength, text, textLength) != 0;
}
void PageOpenScreen(int width, int height, bool full) { JsOpenScreen(width, height, full ? 1 : 0); }
void PagePresent(const std::uint32_t* pixels, int width, int height) {
  JsPresent(pixels, width, height);
}
void PageDemoFrameShown(int frame) { JsDemoFrameShown(frame); }
void PageCloseScreen() { JsCloseScreen(); }

int PageAudioRate() { return JsAudioRate(); }
double PageFramesPlayed() { return JsFramesPlayed(); }

// If the awaited endRun ever settled, the endless sleep below still keeps control from returning
// to the program, yielding to the browser once a second.
void PageEndRun(int code) {
  JsEndRun(code);
  for (;;) emscripten_sleep(1000);  // not reached: the run above never resumes
}
