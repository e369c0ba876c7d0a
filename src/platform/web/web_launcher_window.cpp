// The launcher as a canvas on the page. The page cuts out the key colour and lets
// the disk be dragged with the mouse, so the drag call has nothing left to do.
#include "pixels/colour.h"
#include "pixels/images.h"
#include "platform/launcher_window.h"
#include "platform/web/web_page.h"

namespace {
bool g_open = false;
}  // namespace

void OpenLauncherWindow(int image) {
  const Canvas picture = ImageCanvas(image);
  if (!picture.Valid()) return;
  PageShowLauncher(picture.pixels, picture.width, picture.height, picture.stride, kMagenta);
  g_open = true;
}

void DragLauncherWindow() {}

void CloseLauncherWindow() {
  if (!g_open) return;
  PageHideLauncher();
  g_open = false;
}

void DrawIntoLauncherWindow(const PlacedPicture* pictures, int count) {
  if (!g_open) return;
  for (int i = 0; i < count; ++i) {
    const Canvas& p = pictures[i].picture;
    if (p.Valid())
      PageDrawIntoLauncher(p.pixels, p.width, p.height, p.stride, pictures[i].x, pictures[i].y);
  }
}
