// Writes the launcher picture as the program shows it: loaded as image 0 and
// lettered with the six credit lines by the launcher's own code.
// Also prints how many magenta runs the window's shape scan finds in it.
// Usage: launcher_preview OUT.png
#include <cstdio>
#include <string>

#include "app/assets.h"
#include "launcher/credit_lines.h"
#include "launcher/launcher_window.h"
#include "platform/images.h"
#include "png_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: launcher_preview OUT.png\n");
    return 2;
  }
  const Asset picture = GetAsset(AssetId::LauncherPicture);
  if (!LoadImageFromBmp(0, picture.data, picture.size)) {
    std::fprintf(stderr, "launcher_preview: the launcher picture does not load\n");
    return 1;
  }
  PrepareTitleFont();
  DrawCreditLines();
  std::string error;
  if (!WritePng(argv[1], ImageCanvas(0), &error)) {
    std::fprintf(stderr, "launcher_preview: %s\n", error.c_str());
    return 1;
  }
  std::printf("launcher_preview: wrote %s; the shape scan finds %zu magenta runs\n", argv[1],
              ScanKeyRuns(ImageCanvas(0), kMagenta).size());
  return 0;
}
