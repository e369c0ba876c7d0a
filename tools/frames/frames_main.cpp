// frames: runs the demo screen's set-up and frame loop headless on the screen's
// back buffer and writes chosen frames as PNG, with a contact sheet of them.
//
//   frames [--fullscreen] --frames 1,200,1000 --out DIR [--no-sheet]
//
// Without --fullscreen the buffer is the 640x400 window (offset 0); with it the
// 640x480 full screen, the picture 40 rows down.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/assets.h"
#include "contact_sheet.h"
#include "effects/effects.h"
#include "effects/effects_frame.h"
#include "frame_list.h"
#include "platform/screen.h"
#include "png_file.h"
#include "screen/screen_setup.h"

namespace {

constexpr int kMaxSheetFrames = 48;

struct Options {
  bool fullscreen = false;
  bool sheet = true;
  std::vector<int> frames;
  std::string outDir;
};

void PrintUsage() {
  std::fprintf(stderr,
               "usage: frames [--fullscreen] --frames LIST --out DIR [--no-sheet]\n"
               "  LIST  frame numbers from 1: 1,200,1000 or ranges 1-360 and 1-360/3\n"
               "  DIR   folder for frame_NNNNN.png and contact_sheet.png (made if missing)\n");
}

bool ParseOptions(int argc, char** argv, Options* options) {
  bool haveFrames = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--fullscreen") {
      options->fullscreen = true;
    } else if (arg == "--no-sheet") {
      options->sheet = false;
    } else if (arg == "--frames" && hasValue) {
      std::string error;
      if (!ParseFrameList(argv[++i], &options->frames, &error)) {
        std::fprintf(stderr, "frames: %s\n", error.c_str());
        return false;
      }
      haveFrames = true;
    } else if (arg == "--out" && hasValue) {
      options->outDir = argv[++i];
    } else {
      std::fprintf(stderr, "frames: unknown or incomplete argument \"%s\"\n", arg.c_str());
      return false;
    }
  }
  if (!haveFrames || options->outDir.empty()) {
    std::fprintf(stderr, "frames: --frames and --out are both needed\n");
    return false;
  }
  return true;
}

// The pictures the effects draw with; a build without them shows empty effects.
void WarnAboutMissingAssets() {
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
  for (int i = 0; i < kMaxSheetFrames; ++i)
    picks.push_back(frames[frames.size() * i / kMaxSheetFrames]);
  return picks;
}

std::string FramePath(const std::string& dir, int frame) {
  char name[32];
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
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    PrintUsage();
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.outDir, ec);
  if (ec) {
    std::fprintf(stderr, "frames: cannot make %s: %s\n", options.outDir.c_str(),
                 ec.message().c_str());
    return 1;
  }

  const int height = options.fullscreen ? 480 : 400;
  CreateScreenBuffer(640, height);
  ScreenYOffset = options.fullscreen ? 40 : 0;
  WarnAboutMissingAssets();
  SetUpEffects();

  const std::vector<int> sheetFrames =
      options.sheet ? SheetFrames(options.frames) : std::vector<int>{};
  ContactSheet sheet(static_cast<int>(sheetFrames.size()), 640, height);
  std::size_t nextFrame = 0, nextSheetFrame = 0;
  for (int frame = 1; nextFrame < options.frames.size(); ++frame) {
    DrawEffectsFrame();
    if (options.frames[nextFrame] != frame) continue;
    ++nextFrame;
    if (!Write(FramePath(options.outDir, frame), ScreenCanvas())) return 1;
    if (nextSheetFrame < sheetFrames.size() && sheetFrames[nextSheetFrame] == frame) {
      sheet.Add(frame, ScreenCanvas());
      ++nextSheetFrame;
    }
  }
  std::printf("frames: wrote %zu frame(s) of the %s to %s\n", options.frames.size(),
              options.fullscreen ? "640x480 full screen" : "640x400 window",
              options.outDir.c_str());
  if (options.sheet) {
    const std::string path = (std::filesystem::path(options.outDir) / "contact_sheet.png").string();
    if (!Write(path, sheet.View())) return 1;
    std::printf("frames: contact sheet %s\n", path.c_str());
  }
  return 0;
}
