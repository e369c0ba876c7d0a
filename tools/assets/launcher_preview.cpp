// Writes the launcher picture as the program shows it: loaded as image 0 and
// lettered with the six credit lines by the launcher's own code.
// Also prints how many magenta runs the window's shape scan finds in it.
// Usage: launcher-preview OUT
#include <cstdio>
#include <string>

#include "assets/assets.h"
#include "cli.h"
#include "launcher/credit_lines.h"
#include "pixels/images.h"
#include "pixels/key_runs.h"
#include "png_file.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Writes the launcher picture lettered with the credit lines, as the program shows it.",
      "launcher-preview"};
  SetUpToolCli(app);
  std::string outPath;
  app.add_option("OUT", outPath, "the PNG file to write")->required()->type_name("FILE");
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  const Asset picture = GetAsset(AssetId::LauncherPicture);
  if (!LoadImageFromBmp(0, picture.data, picture.size)) {
    std::fprintf(stderr, "launcher-preview: the launcher picture does not load\n");
    return 1;
  }
  DrawCreditLines(PrepareTitleFont());
  std::string error;
  if (!WritePng(outPath, ImageCanvas(0), &error)) {
    std::fprintf(stderr, "launcher-preview: %s\n", error.c_str());
    return 1;
  }
  std::printf("launcher-preview: wrote %s; the shape scan finds %zu magenta runs\n",
              outPath.c_str(), ScanKeyRuns(ImageCanvas(0), kMagenta).size());
  return 0;
}
