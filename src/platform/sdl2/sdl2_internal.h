#pragma once
// What the SDL2 layer's files share among themselves; nothing outside
// src/platform/sdl2/ includes this.
#include <SDL.h>

// Options read from the command line by sdl2_main.cpp.
struct NativeOptions {
  // Holds the demo's frame number N on the screen (frames count from 1, as the
  // frames tool counts them) until Escape; 0 runs free.
  int freezeAtFrame = 0;
};
extern NativeOptions Options;

// Routes one event to the launcher and the demo screen; key and button state
// is kept by the event watch, not here.
void HandleWindowEvent(const SDL_Event& event);
// The launcher's part: paints the picture and the latest level meters.
void HandleLauncherEvent(const SDL_Event& event);
// The demo screen's part: shows the last frame again when uncovered.
void HandleScreenEvent(const SDL_Event& event);
// Watches every event as it is queued, so that a key press is never missed
// between two queries (the Windows key state works the same way).
void StartKeyWatch();
// Whether Escape was queried since the latest flip (the frame loop reads it
// after every flip; the opening never does).
void NoteKeyQuery(int virtualKey);

// The event type with which the meter thread asks the main thread to draw.
Uint32 LauncherDrawEventType();
