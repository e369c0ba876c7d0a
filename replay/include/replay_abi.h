// The replay library's ABI, the one list both sides use: the library that exports
// it (replay_dll.cpp, vrel_replay.def) and the program that maps the library and
// calls it. Every argument and result is 32 bits wide; every export uses the cdecl
// convention, so the caller removes the arguments.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define VREL_CALL __cdecl
#else
#define VREL_CALL  // x86-64 has one convention only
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
inline constexpr const char* kSetQualityFilter = "setQualityFilter";
inline constexpr const char* kSetVolume = "setVRELVolume";
inline constexpr const char* kStopMusic = "stopVRELMusic";

// Every export, as vrel_replay.def must list them.
inline constexpr const char* kExportNames[] = {
    kFadeOutVolume, kGetChannelVu, kGetMusicInfo, kGetProcResult,    kPauseMusic, kPlayMusicFile,
    kPlayMusicMem,  kResumeMusic,  kSetDebugInfo, kSetQualityFilter, kSetVolume,  kStopMusic,
};

// What playVRELMusicMem returns and getProcResult repeats; the other exports give kOk.
inline constexpr std::int32_t kResultOk = 0;
inline constexpr std::int32_t kResultFailed = -1;       // no music given, or no sound thread
inline constexpr std::int32_t kResultNotMusic = -2;     // not SNDH, bad ICE! data, too large
inline constexpr std::int32_t kResultInitCrashed = -3;  // the tune's INIT raised an exception
inline constexpr std::int32_t kResultInitHung = -4;  // INIT did not return, or took the idle loop

// playVRELMusicMem(address of the packed music, its length in bytes, track):
// returns promptly; the track plays on until stopped.
using PlayMusicMemFn = std::int32_t(VREL_CALL*)(const void* music, std::int32_t length,
                                                std::int32_t track);
// playVRELMusicFile(path, track).
using PlayMusicFileFn = std::int32_t(VREL_CALL*)(const char* path, std::int32_t track);
// stopVRELMusic(): playback has ended when it returns.
using StopMusicFn = std::int32_t(VREL_CALL*)();
// pauseVRELMusic(), resumeVRELMusic(): hold and continue the sound output.
using PauseMusicFn = std::int32_t(VREL_CALL*)();
using ResumeMusicFn = std::int32_t(VREL_CALL*)();
// setVRELVolume(volume): 0 silent, 100 full.
using SetVolumeFn = std::int32_t(VREL_CALL*)(std::int32_t volume);
// fadeOutVRELVolume(milliseconds): down to silence over that time.
using FadeOutVolumeFn = std::int32_t(VREL_CALL*)(std::int32_t milliseconds);
// getVRELChannelVU(channel 0, 1 or 2): the channel's current level, any thread, any rate.
using GetChannelVuFn = std::int32_t(VREL_CALL*)(std::int32_t channel);
// getVRELMusicInfo(field), from the thread that plays and stops the music.
using GetMusicInfoFn = std::int32_t(VREL_CALL*)(std::int32_t field);
// getProcResult(): the result of the last call that returns one.
using GetProcResultFn = std::int32_t(VREL_CALL*)();
// setDebugInfo(flags), setQualityFilter(on).
using SetDebugInfoFn = std::int32_t(VREL_CALL*)(std::int32_t flags);
using SetQualityFilterFn = std::int32_t(VREL_CALL*)(std::int32_t on);

}  // namespace replay
