#pragma once
#include <cstdint>

// Calls from the program into its page (page.js, inlined into index.html): the
// canvases, the keys, the in-page question, the animation frames and the audio
// clock. The page outlives the program: Escape in the demo ends the program and
// the page starts a fresh one on the launcher.

// Consumes one input event that arrived since the last call; false when none did.
bool PageTakeEvent();
// The virtual-key code of the oldest key press not taken yet (F1, F2, Escape, or what
// a tap stands for), 0 when none; the program latches them (present/key_latch.h).
int PageTakeKeyPress();
// Whether the key (or the left button) is down now.
bool PageKeyDown(int virtualKey);
// Yields to the browser until its next animation frame; returns that frame's time
// stamp in milliseconds.
double PageWaitForAnimationFrame();
// Yields to the browser for at least `milliseconds`.
void PageSleep(int milliseconds);
double PageNowMs();

// The launcher as a canvas on the page: `pixels` (red in the low byte) with every
// pixel of colour `key` transparent, centred, draggable.
void PageShowLauncher(const std::uint32_t* pixels, int width, int height, int stride,
                      std::uint32_t key);
// Paints pixels into the launcher canvas at (x, y); its transparent parts stay so.
void PageDrawIntoLauncher(const std::uint32_t* pixels, int width, int height, int stride, int x,
                          int y);
void PageHideLauncher();

// Whether the browser put the full-screen canvas on the whole display (F1 asked
// for it from its key press); waits for the browser's answer.
bool PageFullScreenGranted();
// The in-page Yes/No dialog; waits for the answer.
bool PageAskYesNo(const char16_t* title, int titleLength, const char16_t* text, int textLength);
// Shows the demo canvas of width x height (full: on the display when granted).
void PageOpenScreen(int width, int height, bool full);
// Puts the back buffer on the demo canvas.
void PagePresent(const std::uint32_t* pixels, int width, int height);
// For the page's test hook: the canvas shows the demo's frame `frame` (from 1, as
// present/demo_frame_count.h counts them).
void PageDemoFrameShown(int frame);
void PageCloseScreen();

// The sound output's sample rate, and how many frames of it have been heard.
int PageAudioRate();
double PageFramesPlayed();

// Hands the end of the run to the page, which starts a new one; never returns.
[[noreturn]] void PageEndRun(int code);
