// What every sndh subcommand shares: reading a tune (plain or ICE!-packed SNDH), the
// exit codes, the error lines, the choice of sub-tune and how long a sub-tune plays.
// Everything goes through libsndh's public interface.
#pragma once

#include <sndh/sndh.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sndh {

enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,      // anything else that went wrong (no sound device, ...)
  kExitUsage = 2,       // bad option, missing file, bad number, no such sub-tune
  kExitIo = 3,          // a file cannot be read or written
  kExitNotSndh = 4,     // not an SNDH file
  kExitBadPacking = 5,  // ICE! data that does not unpack
  kExitTooLarge = 6,    // the tune does not fit in the machine
  kExitCrashed = 7,     // the tune raised an exception
  kExitHung = 8,        // INIT or PLAY did not return in time
};

// The table --help prints.
extern const char kExitCodeHelp[];

// Without TIME (or FRMS) a sub-tune plays this long, fading out over the last part.
inline constexpr double kDefaultSeconds = 180;
inline constexpr double kDefaultFadeSeconds = 10;

struct CloseTune {
  void operator()(SndhTune* tune) const { SndhTuneClose(tune); }
};
using TunePtr = std::unique_ptr<SndhTune, CloseTune>;

struct TuneFile {
  std::string path;
  std::vector<uint8_t> bytes;  // as read
  TunePtr tags;                // opened once to read the tags; nothing plays on it
};

// A fresh tune of the file's bytes to play at `rate` (the file has been read fine).
TunePtr OpenTune(const TuneFile& tune, uint32_t rate);

// Prints "sndh: PATH: reason" on standard error and returns `code`.
int Complain(const std::string& path, const std::string& reason, int code);

// Reads and checks a tune; on failure complains and returns the exit code, else kExitOk.
int ReadTune(const std::string& path, TuneFile* tune);

// The exit code and reason for a tune that stopped or could not start (`result` as a
// start or render gave it); kExitOk while it plays, has ended or was stopped.
int ComplainAboutTune(const std::string& path, SndhTune* tune, SndhResult result);

// Writes a whole file; complains and returns kExitIo when it cannot.
int WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

struct PlayLength {
  double seconds = 0;  // the whole play, the fade included
  double fade = 0;     // the last part, fading to silence
  bool from_tags = false;
};

// The length of `subtune` (1-based): --length when given, else the TIME tag (times
// `loops`), else kDefaultSeconds; the fade is --fade when given, else none for a
// tagged length and kDefaultFadeSeconds for the default one.
PlayLength TuneLength(const SndhTune* tune, int subtune, std::optional<double> length,
                      std::optional<double> fade, int loops = 1);

// "d0 subtune 3" style checks: 0 picks the tune's default; a sub-tune the file lacks
// returns 0.
int ChooseSubtune(const SndhTune* tune, int asked);

// The hardware the FLAG tag names, as words ("YM2149, timer A, STE DMA sound").
std::string HardwareWords(const std::string& flags);
// The machine the replay gives the tune: "STE" when its FLAG tag names the DMA sound or
// the microwire, or when it has no FLAG tag (the STE's hardware is offered); else "ST".
const char* MachineModel(const SndhTune* tune);

// The "no sub-tune N (the file has M)" complaint.
int ComplainNoSubtune(const TuneFile& tune, int asked);

}  // namespace sndh
