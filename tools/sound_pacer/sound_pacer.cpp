// Records a WAV stream from standard input into a file at the stream's own
// byte rate, so that the writer is held to real time.
//
//   sound_pacer FOLDER
//
// ALSA's file plugin can write to a command ("|sound_pacer FOLDER"); with the
// "null" device behind it nothing paces the writer, and Wine then mixes far
// faster than real time, stretching the silences of a recording. Reading at the
// rate in the WAV header makes the pipe block the writer instead, so positions
// in the recording match the wall clock (plus a constant delay: the writer's
// own buffer and a pipe shrunk to one page).
// Each stream goes to FOLDER/capture-<pid>.wav, so that two sound devices open
// at once do not write into one file.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_pacer FOLDER\n");
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/capture-" + std::to_string(getpid()) + ".wav";
  // A small pipe keeps the delay between the writer and the recording short.
  fcntl(STDIN_FILENO, F_SETPIPE_SZ, 4096);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 1;

  // The canonical 44-byte header: the byte rate sits at offset 28.
  std::uint8_t header[44];
  if (std::fread(header, 1, sizeof header, stdin) != sizeof header) return 1;
  std::fwrite(header, 1, sizeof header, out);
  std::uint32_t byteRate = 0;
  if (std::memcmp(header, "RIFF", 4) == 0) std::memcpy(&byteRate, header + 28, 4);
  if (byteRate == 0 || byteRate > 10'000'000) byteRate = 48000 * 8;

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
  std::fclose(out);
  return 0;
}
