// The one list of the program's assets. Each entry: the catalogue's name, the file
// in assets/built/ and the tool that writes that file. The catalogue (AssetId),
// src/assets/CMakeLists.txt (which embeds the files; it matches the X(...) entries
// below as text, so keep each on one line), make-assets and contact-sheet all read it.
#pragma once

// X(id, file, maker)
#define DEMO_ASSETS(X)                                                                         \
  X(LauncherPicture, "launcher.bmp", MakeAssets)            /* 798 x 405, 24-bit */            \
  X(LevelGradientPicture, "level_gradient.bmp", MakeAssets) /* 5 x 112, 24-bit */              \
  X(TitleFontPicture, "title_font.bmp", MakeAssets)         /* 946 x 14, 4-bit */              \
  X(Font16Picture, "font16.bmp", MakeAssets)                /* 993 x 16, 1-bit */              \
  X(BigFontPicture, "big_font.bmp", MakeAssets)             /* 64 x 2116, 1-bit */             \
  X(RedBarPicture, "bar_red.bmp", MakeAssets)               /* 14 x 41, 4-bit */               \
  X(GreenBarPicture, "bar_green.bmp", MakeAssets)           /* 26 x 40, 4-bit */               \
  X(BlueBarPicture, "bar_blue.bmp", MakeAssets)             /* 6 x 40, 4-bit */                \
  X(DepackerBanner1, "banner1.bmp", MakeAssets)             /* 382 x 18, 1-bit */              \
  X(DepackerBanner2, "banner2.bmp", MakeAssets)             /* 387 x 18, 1-bit */              \
  X(DepackerBanner3, "banner3.bmp", MakeAssets)             /* 485 x 18, 1-bit */              \
  X(DepackerBanner4, "banner4.bmp", MakeAssets)             /* 334 x 18, 1-bit */              \
  X(DriveSound, "drive.wav", MakeAssets)                    /* 12034 samples */                \
  X(StepClick, "click.wav", MakeAssets)                     /* 1887 samples */                 \
  X(CreditLine1, "credit1.u16", MakeAssets)                 /* UTF-16LE, ending 0 character */ \
  X(CreditLine2, "credit2.u16", MakeAssets)                                                    \
  X(CreditLine3, "credit3.u16", MakeAssets)                                                    \
  X(CreditLine4, "credit4.u16", MakeAssets)                                                    \
  X(CreditLine5, "credit5.u16", MakeAssets)                                                    \
  X(CreditLine6, "credit6.u16", MakeAssets)                                                    \
  X(TubeText, "tube_text.u16", MakeAssets)                                                     \
  X(BigText, "big_text.u16", MakeAssets)                                                       \
  X(ScrollinesText, "scrollines_text.u16", MakeAssets)                                         \
  X(LauncherMusic, "launcher_music.ice", MakeMusic)                                            \
  X(DemoMusic, "demo_music.ice", MakeMusic)                                                    \
  X(ReplayLibrary, "replay.dll", Build) /* the build's own, for the target's machine */

// Who writes an asset's file: make-assets, make-music, or the build itself.
enum class AssetMaker { MakeAssets, MakeMusic, Build };

enum class AssetId {
#define DEMO_ASSET_ID(id, file, maker) id,
  DEMO_ASSETS(DEMO_ASSET_ID)
#undef DEMO_ASSET_ID
      Count
};

inline constexpr int kAssetCount = static_cast<int>(AssetId::Count);

// The file name in assets/built/ ("" for an id outside the list).
constexpr const char* AssetFileName(AssetId id) {
  constexpr const char* kNames[] = {
#define DEMO_ASSET_FILE(id, file, maker) file,
      DEMO_ASSETS(DEMO_ASSET_FILE)
#undef DEMO_ASSET_FILE
  };
  const int i = static_cast<int>(id);
  return i >= 0 && i < kAssetCount ? kNames[i] : "";
}

constexpr AssetMaker AssetMakerOf(AssetId id) {
  constexpr AssetMaker kMakers[] = {
#define DEMO_ASSET_MAKER(id, file, maker) AssetMaker::maker,
      DEMO_ASSETS(DEMO_ASSET_MAKER)
#undef DEMO_ASSET_MAKER
  };
  const int i = static_cast<int>(id);
  return i >= 0 && i < kAssetCount ? kMakers[i] : AssetMaker::Build;
}
