/*
 * Shared helpers behind every subcommand. ReadTune loads a file's bytes and opens them once with
 * libsndh, both to check them and to keep a handle for tags. OpenTune then makes fresh handles
 * from the same bytes at each command's own rate, and it relies on ReadTune having succeeded.
 * libsndh results are mapped to exit codes, and each failure is printed through Complain as one
 * line on standard error. TuneLength and ChooseSubtune turn options and tags into what is played.
 */
#include "tune_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace sndh {

// The numbers here must match the ExitCode values; change both together.
const char kExitCodeHelp[] =
    "Exit codes:\n"
    "  0  done\n"
    "  1  failed otherwise (no sound device, ...)\n"
    "  2  bad command line: unknown option, missing file, bad number, no such sub-tune\n"
    "  3  a file cannot be read or written\n"
    "  4  not an SNDH file\n"
    "  5  bad ICE! packing\n"
    "  6  too large for the machine\n"
    "  7  the tune crashed (the message names the exception and its PC)\n"
    "  8  the tune's INIT or PLAY hung\n";

int Complain(const std::string& path, const std::string& reason, int code) {
  std::fprintf(stderr, "sndh: %s: %s\n", path.c_str(), reason.c_str());
  return code;
}

int ReadTune(const std::string& path, TuneFile* tune) {
  // The path is stored first so that any later complaint can name the file, even after a failed
  // read.
  tune->path = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Complain(path, "cannot be read", kExitIo);
  tune->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Stopping at end of file is normal here; only a read error counts as failure.
  if (in.bad()) return Complain(path, "cannot be read", kExitIo);
  SndhTune* opened = nullptr;
  const SndhResult result =
      SndhTuneOpen(tune->bytes.data(), tune->bytes.size(), 44100, &opened);
  // The handle is adopted before the result is checked, so the TuneFile owns whatever libsndh
  // returned. A null pointer is never passed to the deleter.
  tune->tags.reset(opened);
  switch (result) {
    case kSndhOk: return kExitOk;
    case kSndhNotSndh:
      return Complain(path, "not an SNDH file (no \"SNDH\" at offset 12)", kExitNotSndh);
    case kSndhBadPacking: return Complain(path, "bad ICE! packing", kExitBadPacking);
    case kSndhTooLarge:
      return Complain(path, "too large for the machine (" + std::to_string(tune->bytes.size()) +
                                " bytes)",
                      kExitTooLarge);
    default: return Complain(path, SndhResultText(result), kExitFailed);
  }
}

TunePtr OpenTune(const TuneFile& tune, uint32_t rate) {
  SndhTune* opened = nullptr;
  // The result is ignored because ReadTune already opened these same bytes successfully.
  SndhTuneOpen(tune.bytes.data(), tune.bytes.size(), rate, &opened);
  return TunePtr(opened);
}

int ComplainAboutTune(const std::string& path, SndhTune* tune, SndhResult result) {
  switch (result) {
    case kSndhOk:
    case kSndhEnded:
    // A tune that reached its end or was stopped is a normal finish.
    case kSndhStopped: return kExitOk;
    case kSndhNotSndh: return Complain(path, "not an SNDH file", kExitNotSndh);
    case kSndhBadPacking: return Complain(path, "bad ICE! packing", kExitBadPacking);
    case kSndhTooLarge: return Complain(path, "too large", kExitTooLarge);
    // The tune's status text names what went wrong; for a crash it gives the exception and PC.
    case kSndhHung: return Complain(path, SndhTuneStatusText(tune), kExitHung);
    case kSndhCrashed: return Complain(path, SndhTuneStatusText(tune), kExitCrashed);
    default: return Complain(path, SndhResultText(result), kExitFailed);
  }
}

int WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // The stream is closed before its state is checked, so a failure while flushing at close is also
  // reported.
  out.close();
  if (!out) return Complain(path, "cannot be written", kExitIo);
  return kExitOk;
}

// With no TIME tag, FRMS 3000 at a play rate of 50 gives 60 s; with loops 2, that becomes 120 s
// with no fade. With neither tag nor --length, the result is 180 s, fading over 10 s. "--fade 40"
// with "--length 30" yields a 30 s fade.
PlayLength TuneLength(const SndhTune* tune, int subtune, std::optional<double> length,
                      std::optional<double> fade, int loops) {
  PlayLength play;
  // TIME gives seconds; without it, FRMS gives PLAY calls (0: the sub-tune never ends).
  double tagged_seconds = 0;
  const int rate = SndhTunePlayRate(tune);
  if (SndhTuneSeconds(tune, subtune) > 0) {
    tagged_seconds = SndhTuneSeconds(tune, subtune);
  } else if (SndhTunePlayCalls(tune, subtune) > 0 && rate > 0) {
    tagged_seconds = double(SndhTunePlayCalls(tune, subtune)) / rate;
  }
  const bool tagged = tagged_seconds > 0;
  if (length) {
    play.seconds = *length;
  } else if (tagged) {
    // max() makes a loops value of 0 or less still play the tagged length once.
    play.seconds = tagged_seconds * std::max(1, loops);
    play.from_tags = true;
  } else {
    play.seconds = kDefaultSeconds;
  }
  play.fade = fade ? *fade : (tagged || length ? 0.0 : kDefaultFadeSeconds);
  play.fade = std::min(play.fade, play.seconds);
  return play;
}

// A negative number, or one above the file's count, returns 0, which callers turn into
// ComplainNoSubtune.
int ChooseSubtune(const SndhTune* tune, int asked) {
  if (asked == 0) return SndhTuneDefaultSubtune(tune);
  return asked >= 1 && asked <= SndhTuneSubtunes(tune) ? asked : 0;
}

int ComplainNoSubtune(const TuneFile& tune, int asked) {
  return Complain(tune.path,
                  "no sub-tune " + std::to_string(asked) + " (the file has " +
                      std::to_string(SndhTuneSubtunes(tune.tags.get())) + ")",
                  kExitUsage);
}

// Words follow the order of the letters in the string, so "~yb" gives "YM2149, timer B". Letters
// not in the table, '~' among them, add nothing, and a repeated letter repeats its words.
std::string HardwareWords(const std::string& flags) {
  // The letters of the FLAG tag (after its '~' when there is one).
  struct Letter {
    char letter;
    const char* words;
  };
  static const Letter kLetters[] = {
      {'y', "YM2149"},  {'e', "STE DMA sound"}, {'a', "timer A"},
      {'b', "timer B"}, {'c', "timer C"},       {'d', "timer D"},
  };
  std::string words;
  for (char c : flags) {
    for (const Letter& l : kLetters) {
      if (c != l.letter) continue;
      if (!words.empty()) words += ", ";
      words += l.words;
    }
  }
  return words;
}

const char* MachineModel(const SndhTune* tune) {
  return SndhTuneMachineModel(tune) == kSndhMachineSte ? "STE" : "ST";
}

}  // namespace sndh
