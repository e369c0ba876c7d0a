#include "assets/assets.h"

namespace {
const char* const kFileNames[] = {
    "launcher.bmp",   "level_gradient.bmp", "title_font.bmp",      "font16.bmp",
    "big_font.bmp",   "bar_red.bmp",        "bar_green.bmp",       "bar_blue.bmp",
    "banner1.bmp",    "banner2.bmp",        "banner3.bmp",         "banner4.bmp",
    "drive.wav",      "click.wav",          "credit1.u16",         "credit2.u16",
    "credit3.u16",    "credit4.u16",        "credit5.u16",         "credit6.u16",
    "tube_text.u16",  "big_text.u16",       "scrollines_text.u16", "launcher_music.ice",
    "demo_music.ice", "replay.dll",
};
static_assert(sizeof(kFileNames) / sizeof(kFileNames[0]) == static_cast<int>(AssetId::Count));
}  // namespace

const char* AssetFileName(AssetId id) {
  int i = static_cast<int>(id);
  return i >= 0 && i < static_cast<int>(AssetId::Count) ? kFileNames[i] : "";
}

const char16_t* AssetText(AssetId id) {
  Asset a = GetAsset(id);
  // The embedding pads every file with a 0 character and aligns it to 16 bytes.
  return a.data ? reinterpret_cast<const char16_t*>(a.data) : u"";
}

int AssetTextLength(AssetId id) {
  const char16_t* text = AssetText(id);
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}
