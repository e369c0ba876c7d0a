#pragma once
#include <cstdint>

// What the replay library exports and how the program calls it. The library
// plays Atari ST chip music (SNDH files packed with ICE!) from memory through
// DirectSound on its own thread. Every argument and result is 32 bits wide and
// every export uses the cdecl convention: the caller removes the arguments.

#if defined(_WIN32) && !defined(_WIN64)
#define VREL_CDECL __cdecl
#else
#define VREL_CDECL
#endif

namespace replay {

// Export names, exactly as the library spells them.
inline constexpr const char* kFadeOutVolume = "fadeOutVRELVolume";
inline constexpr const char* kGetChannelVu = "getVRELChannelVU";
inline constexpr const char* kGetMusicInfo = "getVRELMusicInfo";
inline constexpr const char* kGetProcResult = "getProcResult";
inline constexpr const char* kPauseMusic = "pauseVRELMusic";
inline constexpr const char* kPlayMusicFile = "playVRELMusicFile";
inline constexpr const char* kPlayMusicMem = "playVRELMusicMem";
inline constexpr const char* kResumeMusic = "resumeVRELMusic";
inline constexpr const char* kSetDebugInfo = "setDebugInfo";
inline constexpr const char* kSetVolume = "setVRELVolume";
inline constexpr const char* kSetQualityFilter = "setQualityFilter";
inline constexpr const char* kStopMusic = "stopVRELMusic";

// playVRELMusicMem(address of the packed music, its length in bytes, track):
// returns promptly; the track plays on until stopped.
using PlayMusicMemFn = std::int32_t(VREL_CDECL*)(const void* music, std::int32_t length,
                                                 std::int32_t track);
// setVRELVolume(volume): 0 silent, 100 full.
using SetVolumeFn = std::int32_t(VREL_CDECL*)(std::int32_t volume);
// stopVRELMusic(): playback has ended when it returns.
using StopMusicFn = std::int32_t(VREL_CDECL*)();
// getVRELChannelVU(channel 0, 1 or 2): the channel's current level, any thread, any rate.
using GetChannelVuFn = std::int32_t(VREL_CDECL*)(std::int32_t channel);
// pauseVRELMusic(), resumeVRELMusic(): hold and continue the sound output.
using PauseMusicFn = std::int32_t(VREL_CDECL*)();
using ResumeMusicFn = std::int32_t(VREL_CDECL*)();
// playVRELMusicFile(path, track): not used by the program.
using PlayMusicFileFn = std::int32_t(VREL_CDECL*)(const char* path, std::int32_t track);
// getVRELMusicInfo(field): not used by the program.
using GetMusicInfoFn = std::int32_t(VREL_CDECL*)(std::int32_t field);

}  // namespace replay
