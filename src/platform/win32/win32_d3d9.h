#pragma once
// Direct3D 9 for the demo screen: the mode list, one device, and presentation
// of the portable back buffer. Only win32_screen.cpp uses it.
#include <windows.h>

#include <vector>

#include "platform/display.h"

// Creates the Direct3D 9 object once; false when Direct3D 9 is missing.
bool StartDirect3D();
// ListScreenModes (platform/display.h) lists every mode of the default adapter
// at 16 and 32 bits, in the adapter's order.
// The desktop's refresh rate in Hz, 0 when unknown.
int DesktopRefreshHz();

// Opens the device on window: windowed (copy swap, the desktop's format) or
// full screen (flip swap, X8R8G8B8 at refreshHz, 0 = the adapter's default).
// One lockable back buffer, presented at the vertical retrace.
bool OpenD3dScreen(HWND window, int width, int height, bool fullScreen, int refreshHz);
void CloseD3dScreen();
bool D3dScreenOpen();
// Whether Present waits for a retrace on this device.
bool PresentationSynchronised();

enum class PresentOutcome {
  Presented,
  NotPresented,  // the device is lost, could not be reset, or the screen is inactive
};
// Resets a device that asks for it, copies the back buffer into the device's
// and presents it. A lost device or a failed presentation marks the screen inactive.
PresentOutcome PresentScreenBuffer();
// Deactivating the full screen's window marks it inactive; activating it again lets it present.
void SetD3dScreenActive(bool active);
