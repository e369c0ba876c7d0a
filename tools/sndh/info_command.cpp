// sndh info: a tune's tags, sub-tunes and lengths, as text or JSON.
#include <cstdio>
#include <string>

#include "commands.h"
#include "tune_file.h"

namespace sndh {

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Tags are Atari ST text; anything outside printable ASCII is kept as a code.
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// The sub-tune's name from the !#SN tag, "" when it has none.
std::string SubtuneName(const SndhInfo& info, int subtune) {
  const size_t index = size_t(subtune - 1);
  return index < info.names.size() ? info.names[index] : std::string();
}

std::string Clock(double seconds) {
  char text[32];
  int s = int(seconds + 0.5);
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

void PrintText(const TuneFile& tune) {
  const SndhInfo& info = tune.info;
  std::printf("%s\n", tune.path.c_str());
  if (tune.packed) {
    std::printf("  %-10s ICE!-packed SNDH (%zu bytes, %zu unpacked)\n", "format", tune.bytes.size(),
                tune.unpacked_size);
  } else {
    std::printf("  %-10s SNDH (%zu bytes)\n", "format", tune.bytes.size());
  }
  const std::pair<const char*, const std::string*> texts[] = {{"title", &info.title},
                                                              {"composer", &info.composer},
                                                              {"ripper", &info.ripper},
                                                              {"converter", &info.converter},
                                                              {"year", &info.year}};
  for (const auto& [name, value] : texts)
    std::printf("  %-10s %s\n", name, value->empty() ? "-" : value->c_str());
  std::printf("  %-10s %d (default %d)\n", "sub-tunes", info.subtunes, info.default_subtune);
  for (int n = 1; n <= info.subtunes; ++n) {
    const PlayLength length = TuneLength(info, n, {}, {});
    const std::string name = SubtuneName(info, n);
    std::printf("    %2d  %s%s%s\n", n, Clock(length.seconds).c_str(),
                length.from_tags ? "" : " (not tagged: the default, fading out)",
                name.empty() ? "" : ("  " + name).c_str());
  }
  if (info.timer == 'V') {
    std::printf("  %-10s VBL at %d Hz\n", "timer", info.rate_hz);
  } else {
    std::printf("  %-10s %c at %d Hz\n", "timer", info.timer, info.rate_hz);
  }
  const std::string hardware = HardwareWords(info.flags);
  std::printf("  %-10s %s\n", "hardware", hardware.empty() ? "-" : hardware.c_str());
  std::printf("  %-10s %s%s\n", "machine", MachineModel(info),
              info.has_flag_tag ? "" : " (no FLAG tag: the STE's hardware is offered)");
}

void PrintJson(const TuneFile& tune, bool last) {
  const SndhInfo& info = tune.info;
  std::printf("  {\"file\": %s, \"format\": \"%s\", \"size\": %zu, \"unpacked_size\": %zu,\n",
              JsonString(tune.path).c_str(), tune.packed ? "ice" : "sndh", tune.bytes.size(),
              tune.unpacked_size);
  std::printf(
      "   \"title\": %s, \"composer\": %s, \"ripper\": %s, \"converter\": %s, \"year\": %s,\n",
      JsonString(info.title).c_str(), JsonString(info.composer).c_str(),
      JsonString(info.ripper).c_str(), JsonString(info.converter).c_str(),
      JsonString(info.year).c_str());
  std::printf("   \"default_subtune\": %d, \"subtunes\": [", info.default_subtune);
  for (int n = 1; n <= info.subtunes; ++n) {
    const PlayLength length = TuneLength(info, n, {}, {});
    std::printf("%s{\"number\": %d, \"name\": %s, \"seconds\": %g, \"fade\": %g, \"tagged\": %s}",
                n > 1 ? ", " : "", n, JsonString(SubtuneName(info, n)).c_str(), length.seconds,
                length.fade, length.from_tags ? "true" : "false");
  }
  std::printf("],\n   \"timer\": \"%c\", \"rate_hz\": %d, \"flags\": %s, \"hardware\": %s, ",
              info.timer, info.rate_hz, JsonString(info.flags).c_str(),
              JsonString(HardwareWords(info.flags)).c_str());
  std::printf("\"machine\": \"%s\"}%s\n", MachineModel(info), last ? "" : ",");
}

}  // namespace

int RunInfo(const InfoOptions& options) {
  int result = kExitOk;
  std::vector<TuneFile> tunes;
  for (const std::string& path : options.files) {
    TuneFile tune;
    const int read = ReadTune(path, &tune);
    if (read != kExitOk) {
      if (result == kExitOk) result = read;  // the first failure names the exit code
      continue;
    }
    tunes.push_back(std::move(tune));
  }
  if (options.json) std::printf("[\n");
  for (size_t i = 0; i < tunes.size(); ++i) {
    if (options.json) {
      PrintJson(tunes[i], i + 1 == tunes.size());
    } else {
      if (i) std::printf("\n");
      PrintText(tunes[i]);
    }
  }
  if (options.json) std::printf("]\n");
  return result;
}

}  // namespace sndh
