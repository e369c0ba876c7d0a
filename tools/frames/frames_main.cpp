// frames: runs the demo screen's set-up and frame loop headless on the screen's
// back buffer and writes chosen frames as PNG, with a contact sheet of them.
//
//   frames [--fullscreen] --frames LIST --out DIR [--no-sheet]
//
// Without --fullscreen the buffer is the 640x400 window (offset 0); with it the
// 640x480 full screen, the picture 40 rows down.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "cli.h"
#include "contact_sheet.h"
#include "effects/effect_state.h"
#include "effects/effects.h"
#include "effects/effects_frame.h"
#include "frame_list.h"
#include "pixels/screen.h"
#include "png_file.h"

namespace {

// Caps the contact sheet at 12 rows of 4 thumbnails.
constexpr int kMaxSheetFrames = 48;

struct Options {
  bool fullscreen = false;
  bool sheet = true;
  std::vector<int> frames;
  std::string outDir;
};

// The pictures the effects draw with; a build without them shows empty effects.
void WarnAboutMissingAssets() {
  // Only warns: the run goes on and frames are written with whatever the effects manage to draw.
  const AssetId needed[] = {AssetId::RedBarPicture,  AssetId::GreenBarPicture,
                            AssetId::BlueBarPicture, AssetId::BigFontPicture,
                            AssetId::Font16Picture,  AssetId::TubeText,
                            AssetId::BigText,        AssetId::ScrollinesText};
  for (const AssetId id : needed) {
    if (GetAsset(id).size == 0) {
      std::fprintf(stderr, "frames: warning: %s is not part of this build\n", AssetFileName(id));
    }
  }
}

// Evenly spread picks of at most kMaxSheetFrames of the chosen frames.
std::vector<int> SheetFrames(const std::vector<int>& frames) {
  if (frames.size() <= static_cast<std::size_t>(kMaxSheetFrames)) return frames;
  std::vector<int> picks;
  // Pick i takes index size * i / 48, which rises strictly because size exceeds 48: with 100
  // frames the picks are indices 0, 2, 4, 6 up to 97, in ascending frame order as the main loop
  // needs.
  for (int i = 0; i < kMaxSheetFrames; ++i)
    picks.push_back(frames[frames.size() * i / kMaxSheetFrames]);
  return picks;
}

std::string FramePath(const std::string& dir, int frame) {
  char name[32];
  // %05d is a minimum width: names of frames up to 99999 sort in frame order, higher frames get
  // more digits.
  std::snprintf(name, sizeof name, "frame_%05d.png", frame);
  return (std::filesystem::path(dir) / name).string();
}

bool Write(const std::string& path, Canvas canvas) {
  std::string error;
  if (WritePng(path, canvas, &error)) return true;
  std::fprintf(stderr, "frames: %s\n", error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs the demo screen's effects headless and writes chosen frames as PNG, with a "
      "contact sheet of them.",
      "frames"};
  SetUpToolCli(app);
  Options options;
  app.add_flag("--fullscreen", options.fullscreen,
               "the 640x480 full screen, the picture 40 rows down (default: the 640x400 window)");
  app.add_option_function<std::string>(
         "--frames",
         [&options](const std::string& list) {
           std::string error;
           // Throwing ValidationError lets ParseToolCli refuse a bad list like any other usage
           // error.
           if (!ParseFrameList(list, &options.frames, &error))
             throw CLI::ValidationError("--frames", error);
         },
         "frame numbers from 1: 1,200,1000 or ranges 1-360 and 1-360/3")
      ->required()
      ->type_name("LIST");
  app.add_option("--out", options.outDir,
                 "folder for frame_NNNNN.png and contact_sheet.png (made if missing)")
      ->required()
      ->type_name("DIR");
  bool noSheet = false;
  app.add_flag("--no-sheet", noSheet, "leave out the contact sheet");
  // -1 means carry on; 0 after --help or --version and 2 after a usage error are returned at once.
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  options.sheet = !noSheet;

  std::error_code ec;
  // A folder that already exists is not an error; failing to make one ends with status 1, not the
  // usage status 2.
  std::filesystem::create_directories(options.outDir, ec);
  if (ec) {
    std::fprintf(stderr, "frames: cannot make %s: %s\n", options.outDir.c_str(),
                 ec.message().c_str());
    return 1;
  }

  const int height = options.fullscreen ? 480 : 400;
  CreateScreenBuffer(640, height);
  WarnAboutMissingAssets();
  EffectState effects;
  // The full-screen offset of 40 rows is half of the 80 extra rows the 480-line buffer has.
  SetUpEffects(effects, options.fullscreen ? 40 : 0);

  const std::vector<int> sheetFrames =
      options.sheet ? SheetFrames(options.frames) : std::vector<int>{};
  // With --no-sheet the sheet is built for zero frames and never written.
  ContactSheet sheet(static_cast<int>(sheetFrames.size()), 640, height);
  std::size_t nextFrame = 0, nextSheetFrame = 0;
  // The list is sorted without repeats, so one pass draws every frame from 1 up to the last one
  // asked for, each once, and writes each chosen one as it is reached; drawing the frames in
  // between keeps frame N the Nth frame drawn.
  for (int frame = 1; nextFrame < options.frames.size(); ++frame) {
    DrawEffectsFrame(effects);
    if (options.frames[nextFrame] != frame) continue;
    ++nextFrame;
    if (!Write(FramePath(options.outDir, frame), ScreenCanvas())) return 1;
    // sheetFrames is an ascending subset of the list, so one index keeps pace with it.
    if (nextSheetFrame < sheetFrames.size() && sheetFrames[nextSheetFrame] == frame) {
      sheet.Add(frame, ScreenCanvas());
      ++nextSheetFrame;
    }
  }
  if (options.sheet) {
    const std::string path = (std::filesystem::path(options.outDir) / "contact_sheet.png").string();
    if (!Write(path, sheet.View())) return 1;
  }
  std::printf("frames: wrote %zu frame(s) of the %s%s to %s\n", options.frames.size(),
              options.fullscreen ? "640x480 full screen" : "640x400 window",
              options.sheet ? " and contact_sheet.png" : "", options.outDir.c_str());
  return 0;
}
