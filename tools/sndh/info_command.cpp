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

std::string Tag(const TuneFile& tune, const char* name) {
  return SndhTuneTag(tune.tags.get(), name);
}

// Rounds to the nearest second before splitting: 59.5 s becomes 60, printed as "1:00".
std::string Clock(double seconds) {
  char text[32];
  int s = int(seconds + 0.5);
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

// Prints one indented block per tune; empty tags show as "-" so every field keeps its line.
void PrintText(const TuneFile& tune) {
  const SndhTune* info = tune.tags.get();
  std::printf("%s\n", tune.path.c_str());
  if (SndhTuneIsPacked(info)) {
    std::printf("  %-10s ICE!-packed SNDH (%zu bytes, %zu unpacked)\n", "format", tune.bytes.size(),
                SndhTuneUnpackedSize(info));
  } else {
    std::printf("  %-10s SNDH (%zu bytes)\n", "format", tune.bytes.size());
  }
  for (const char* name : {"title", "composer", "ripper", "converter", "year"}) {
    const std::string value = Tag(tune, name);
    std::printf("  %-10s %s\n", name, value.empty() ? "-" : value.c_str());
  }
  std::printf("  %-10s %d (default %d)\n", "sub-tunes", SndhTuneSubtunes(info),
              SndhTuneDefaultSubtune(info));
  // Sub-tunes are numbered from 1. Each length comes from TuneLength with no length or fade
  // override, so it is either the tagged time or a default with a fade.
  for (int n = 1; n <= SndhTuneSubtunes(info); ++n) {
    const PlayLength length = TuneLength(info, n, {}, {});
    const std::string name = SndhTuneSubtuneName(info, n);
    std::printf("    %2d  %s%s%s\n", n, Clock(length.seconds).c_str(),
                length.from_tags ? "" : " (not tagged: the default, fading out)",
                name.empty() ? "" : ("  " + name).c_str());
  }
  // A 'V' timer is spelled out as VBL; other timers print their letter.
  if (SndhTuneTimer(info) == 'V') {
    std::printf("  %-10s VBL at %d Hz\n", "timer", SndhTunePlayRate(info));
  } else {
    std::printf("  %-10s %c at %d Hz\n", "timer", SndhTuneTimer(info), SndhTunePlayRate(info));
  }
  const std::string flags = Tag(tune, "flags");
  const std::string hardware = HardwareWords(flags);
  std::printf("  %-10s %s\n", "hardware", hardware.empty() ? "-" : hardware.c_str());
  std::printf("  %-10s %s%s\n", "machine", MachineModel(info),
              !flags.empty() ? "" : " (no FLAG tag: the STE's hardware is offered)");
}

// The caller sets `last` for the final tune so that no trailing comma follows it and the array
// stays valid JSON.
void PrintJson(const TuneFile& tune, bool last) {
  const SndhTune* info = tune.tags.get();
  std::printf("  {\"file\": %s, \"format\": \"%s\", \"size\": %zu, \"unpacked_size\": %zu,\n",
              JsonString(tune.path).c_str(), SndhTuneIsPacked(info) ? "ice" : "sndh",
              tune.bytes.size(), SndhTuneUnpackedSize(info));
  std::printf(
      "   \"title\": %s, \"composer\": %s, \"ripper\": %s, \"converter\": %s, \"year\": %s,\n",
      JsonString(Tag(tune, "title")).c_str(), JsonString(Tag(tune, "composer")).c_str(),
      JsonString(Tag(tune, "ripper")).c_str(), JsonString(Tag(tune, "converter")).c_str(),
      JsonString(Tag(tune, "year")).c_str());
  std::printf("   \"default_subtune\": %d, \"subtunes\": [", SndhTuneDefaultSubtune(info));
  for (int n = 1; n <= SndhTuneSubtunes(info); ++n) {
    const PlayLength length = TuneLength(info, n, {}, {});
    // The ", " goes before every entry but the first.
    std::printf("%s{\"number\": %d, \"name\": %s, \"seconds\": %g, \"fade\": %g, \"tagged\": %s}",
                n > 1 ? ", " : "", n, JsonString(SndhTuneSubtuneName(info, n)).c_str(),
                length.seconds, length.fade, length.from_tags ? "true" : "false");
  }
  const std::string flags = Tag(tune, "flags");
  std::printf("],\n   \"timer\": \"%c\", \"rate_hz\": %d, \"flags\": %s, \"hardware\": %s, ",
              SndhTuneTimer(info), SndhTunePlayRate(info), JsonString(flags).c_str(),
              JsonString(HardwareWords(flags)).c_str());
  std::printf("\"machine\": \"%s\"}%s\n", MachineModel(info), last ? "" : ",");
}

}  // namespace

// Every file is read before anything is printed, so unreadable files are skipped and commas are
// placed among the readable ones only. The exit code is the first failure's, but the remaining
// tunes are still shown.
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
      // A blank line separates the text blocks of consecutive tunes.
      if (i) std::printf("\n");
      PrintText(tunes[i]);
    }
  }
  if (options.json) std::printf("]\n");
  return result;
}

}  // namespace sndh
