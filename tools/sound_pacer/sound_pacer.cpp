// Records a WAV stream from standard input into a file at the stream's own
// byte rate, so that the writer is held to real time.
//
//   sound-pacer FOLDER
//
// ALSA's file plugin can write to a command ("|sound-pacer FOLDER"); with the
// "null" device behind it nothing paces the writer, and Wine then mixes far
// faster than real time, stretching the silences of a recording. Reading at the
// rate in the WAV header makes the pipe block the writer instead, so positions
// in the recording match the wall clock (plus a constant delay: the writer's
// own buffer and a pipe shrunk to one page).
//
// Each stream gets a file of its own, so that two sound devices open at once do
// not write into one file. The file is named after the phase written in
// FOLDER/phase when the stream starts (launcher.wav, demo.wav; a second stream
// in the same phase gets demo-2.wav), or capture-<pid>.wav without one. The
// writer cannot seek in a pipe, so the header's sizes arrive as 0: they are
// filled in when the stream ends, and the file is then a complete WAV.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kHeaderBytes = 44;

std::uint32_t ReadLe32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The canonical header ALSA writes: RIFF, WAVE, a 16-byte "fmt " chunk, then "data".
bool IsCanonicalHeader(const std::uint8_t* h) {
  return std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVEfmt ", 8) == 0 &&
         ReadLe32(h + 16) == 16 && std::memcmp(h + 36, "data", 4) == 0;
}

// FOLDER/<phase>.wav for the phase named in FOLDER/phase, the first name not yet taken.
std::string RecordingPath(const std::string& folder) {
  std::string phase;
  std::ifstream(folder + "/phase") >> phase;
  if (phase.empty()) return folder + "/capture-" + std::to_string(getpid()) + ".wav";
  std::string path = folder + "/" + phase + ".wav";
  for (int n = 2; std::filesystem::exists(path); ++n)
    path = folder + "/" + phase + "-" + std::to_string(n) + ".wav";
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound-pacer FOLDER\n");
    return 2;
  }
  const std::string path = RecordingPath(argv[1]);
  // A small pipe keeps the delay between the writer and the recording short.
  fcntl(STDIN_FILENO, F_SETPIPE_SZ, 4096);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "sound-pacer: cannot write %s\n", path.c_str());
    return 1;
  }

  std::uint8_t header[kHeaderBytes];
  if (std::fread(header, 1, sizeof header, stdin) != sizeof header) return 1;
  std::fwrite(header, 1, sizeof header, out);
  const bool canonical = IsCanonicalHeader(header);
  std::uint32_t byteRate = canonical ? ReadLe32(header + 28) : 0;
  if (byteRate == 0 || byteRate > 10'000'000) byteRate = 48000 * 4;

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::uint64_t total = 0;
  std::vector<std::uint8_t> chunk(byteRate / 100);  // 10 ms
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
    if (got == 0) break;
    std::fwrite(chunk.data(), 1, got, out);
    std::fflush(out);
    total += got;
    // Wait until the wall clock has caught up with what has been recorded.
    const auto due = start + std::chrono::microseconds(total * 1'000'000 / byteRate);
    std::this_thread::sleep_until(due);
  }

  // The stream has ended: the sizes it could not know go into the header.
  if (canonical && total <= 0xFFFFFFFFu - 36) {
    WriteLe32(header + 4, static_cast<std::uint32_t>(36 + total));
    WriteLe32(header + 40, static_cast<std::uint32_t>(total));
    std::fseek(out, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, out);
  }
  std::fclose(out);
  return 0;
}
