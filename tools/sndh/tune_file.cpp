#include "tune_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ice.h"

namespace sndh {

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
  tune->path = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Complain(path, "cannot be read", kExitIo);
  tune->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Complain(path, "cannot be read", kExitIo);

  const std::vector<uint8_t>* plain = &tune->bytes;
  std::vector<uint8_t> unpacked;
  IceHeader header;
  IceStatus status = IceReadHeader(tune->bytes.data(), tune->bytes.size(), &header);
  tune->packed = status != IceStatus::BadMagic && status != IceStatus::TooShort;
  if (tune->packed) {
    status = IceDepack(tune->bytes.data(), tune->bytes.size(), &unpacked);
    if (status != IceStatus::Ok)
      return Complain(path, std::string("bad ICE! packing: ") + IceStatusText(status),
                      kExitBadPacking);
    plain = &unpacked;
  }
  tune->unpacked_size = plain->size();
  if (!SndhParseTags(plain->data(), plain->size(), &tune->info))
    return Complain(path, "not an SNDH file (no \"SNDH\" at offset 12)", kExitNotSndh);
  if (plain->size() > kStHeapStart - kStLoadAddress)
    return Complain(path,
                    "too large: " + std::to_string(plain->size()) + " bytes, at most " +
                        std::to_string(kStHeapStart - kStLoadAddress),
                    kExitTooLarge);
  return kExitOk;
}

int ComplainAboutSession(const std::string& path, const ReplaySession& session) {
  const SndhStatus status = SessionStatus(session);
  switch (status) {
    case SndhStatus::Playing:
    case SndhStatus::Stopped: return kExitOk;
    case SndhStatus::NotSndh: return Complain(path, "not an SNDH file", kExitNotSndh);
    case SndhStatus::BadPacking: return Complain(path, "bad ICE! packing", kExitBadPacking);
    case SndhStatus::TooLarge: return Complain(path, "too large", kExitTooLarge);
    case SndhStatus::InitHung: return Complain(path, "the tune's INIT hung", kExitHung);
    case SndhStatus::PlayHung: return Complain(path, "the tune's PLAY hung", kExitHung);
    case SndhStatus::IdleTaken:
    case SndhStatus::PlayStarved: return Complain(path, SndhStatusText(status), kExitHung);
    case SndhStatus::Crashed: {
      const TuneFault fault = SessionFault(session);
      char where[96];
      std::snprintf(where, sizeof where, "the tune crashed at PC $%06X: %s", unsigned(fault.pc),
                    TuneFaultName(fault.vector));
      return Complain(path, where, kExitCrashed);
    }
  }
  return Complain(path, SndhStatusText(status), kExitFailed);
}

int WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) return Complain(path, "cannot be written", kExitIo);
  return kExitOk;
}

PlayLength TuneLength(const SndhInfo& info, int subtune, std::optional<double> length,
                      std::optional<double> fade, int loops) {
  PlayLength play;
  const size_t index = size_t(subtune - 1);
  // TIME gives seconds; without it, FRMS gives PLAY calls (0: the sub-tune never ends).
  double tagged_seconds = 0;
  if (index < info.seconds.size() && info.seconds[index] > 0) {
    tagged_seconds = info.seconds[index];
  } else if (index < info.frames.size() && info.frames[index] > 0 && info.rate_hz > 0) {
    tagged_seconds = double(info.frames[index]) / info.rate_hz;
  }
  const bool tagged = tagged_seconds > 0;
  if (length) {
    play.seconds = *length;
  } else if (tagged) {
    play.seconds = tagged_seconds * std::max(1, loops);
    play.from_tags = true;
  } else {
    play.seconds = kDefaultSeconds;
  }
  play.fade = fade ? *fade : (tagged || length ? 0.0 : kDefaultFadeSeconds);
  play.fade = std::min(play.fade, play.seconds);
  return play;
}

int ChooseSubtune(const SndhInfo& info, int asked) {
  if (asked == 0) return info.default_subtune;
  return asked >= 1 && asked <= info.subtunes ? asked : 0;
}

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

const char* MachineModel(const SndhInfo& info) { return SndhWantsSte(info) ? "STE" : "ST"; }

}  // namespace sndh
