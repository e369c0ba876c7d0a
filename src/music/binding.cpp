#include "music/binding.h"

#include <string>

#include "assets/assets.h"
#include "loader/module_loader.h"
#include "replay_abi.h"

namespace {

// An export name held as a 16-bit string, widened from the library's own list.
struct WideName {
  char16_t text[32] = {};
};

constexpr WideName Widen(const char* name) {
  WideName wide;
  for (int i = 0; name[i] != 0; ++i) wide.text[i] = static_cast<unsigned char>(name[i]);
  return wide;
}

// The eight exports looked up for each piece of music, in lookup order. Only
// play, level, stop and volume are ever called.
constexpr WideName kExportNames[] = {
    Widen(replay::kPlayMusicMem),  Widen(replay::kGetChannelVu), Widen(replay::kStopMusic),
    Widen(replay::kPauseMusic),    Widen(replay::kResumeMusic),  Widen(replay::kSetVolume),
    Widen(replay::kPlayMusicFile), Widen(replay::kGetMusicInfo),
};
constexpr int kExportCount = sizeof kExportNames / sizeof kExportNames[0];

struct ReplayExports {
  replay::PlayMusicMemFn playMusicMem;
  replay::GetChannelVuFn getChannelVu;
  replay::StopMusicFn stopMusic;
  replay::PauseMusicFn pauseMusic;
  replay::ResumeMusicFn resumeMusic;
  replay::SetVolumeFn setVolume;
  replay::PlayMusicFileFn playMusicFile;
  replay::GetMusicInfoFn getMusicInfo;
};

InMemoryModule* g_module = nullptr;
ReplayExports g_exports = {};
Asset g_imageOverride = {};

// The 8-bit copy of an export name in the ANSI code page. The names are plain
// ASCII, which every ANSI code page keeps as it is; anything else would
// become '?', the code page's default character.
std::string AnsiCopy(const char16_t* name) {
  std::string copy;
  for (; *name != 0; ++name) copy.push_back(*name < 0x80 ? static_cast<char>(*name) : '?');
  return copy;
}

template <typename Fn>
Fn Lookup(int index) {
  const std::string name = AnsiCopy(kExportNames[index].text);
  return reinterpret_cast<Fn>(FindModuleExport(g_module, name.c_str()));
}

Asset LibraryImage() {
  return g_imageOverride.data != nullptr ? g_imageOverride : GetAsset(AssetId::ReplayLibrary);
}

}  // namespace

void UseReplayLibraryImage(const void* image, std::size_t size) {
  g_imageOverride = Asset{static_cast<const std::uint8_t*>(image), image != nullptr ? size : 0};
}

int VRELPlay(const void* musAddr, std::int32_t length, std::int32_t track) {
  // The driver always stops before it starts again; a second start without a
  // stop ends the first piece rather than leaking its mapping.
  if (g_module != nullptr) VRELStop();
  // The image's length is known here, so the mapping reads nothing past it.
  const Asset image = LibraryImage();
  if (image.size == 0) return 0;
  const ModulePlatform& platform = CurrentModulePlatform();
  g_module = LoadModuleFromMemorySized(image.data, image.size, platform.openLibrary,
                                       platform.resolveSymbol, platform.closeLibrary, nullptr);
  if (g_module == nullptr) return 0;
  static_assert(kExportCount == 8);
  g_exports.playMusicMem = Lookup<replay::PlayMusicMemFn>(0);
  g_exports.getChannelVu = Lookup<replay::GetChannelVuFn>(1);
  g_exports.stopMusic = Lookup<replay::StopMusicFn>(2);
  g_exports.pauseMusic = Lookup<replay::PauseMusicFn>(3);
  g_exports.resumeMusic = Lookup<replay::ResumeMusicFn>(4);
  g_exports.setVolume = Lookup<replay::SetVolumeFn>(5);
  g_exports.playMusicFile = Lookup<replay::PlayMusicFileFn>(6);
  g_exports.getMusicInfo = Lookup<replay::GetMusicInfoFn>(7);
  if (g_exports.playMusicMem != nullptr) g_exports.playMusicMem(musAddr, length, track);
  return 0;
}

int VRELSetVolume(std::int32_t volume) {
  if (g_exports.setVolume != nullptr) g_exports.setVolume(volume);
  return 0;
}

int VRELStop() {
  if (g_module == nullptr) return 0;
  if (g_exports.stopMusic != nullptr) g_exports.stopMusic();
  UnloadModule(g_module);
  g_module = nullptr;
  g_exports = {};
  return 0;
}

std::int32_t VRELGetVU(std::int32_t channel) {
  if (g_exports.getChannelVu == nullptr) return 0;
  return g_exports.getChannelVu(channel);
}
