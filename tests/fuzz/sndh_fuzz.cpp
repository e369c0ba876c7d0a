// libFuzzer entry point for the SNDH runner: any bytes, packed with ICE! or not, are
// either refused with a status or run as a tune for 40 ms of emulated
// time and stopped, whatever the 68000 code in them does. The sanitizers watch every
// access to the machine's RAM and the host-side TOS stand-ins; -timeout catches any
// loop that spends no emulated time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sndh_player.h"

using sndh::SndhPlayer;
using sndh::SndhStatus;

namespace {

constexpr uint32_t kRate = 8000;  // a low rate: the CPU, not the chip, is what is fuzzed

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SndhPlayer* player = new SndhPlayer;  // 4 MiB of RAM, cleared by every start
  // The subtune comes from the length, so that one input file can reach each of them.
  const int subtune = 1 + int(size % 4);
  const SndhStatus status = SndhStart(*player, data, size, subtune, kRate);
  if (SndhStatusText(status) == nullptr) __builtin_trap();
  if (status != SndhStatus::Playing) return 0;

  std::vector<float> out(kRate / 25);  // two ticks of a 50 Hz tune
  SndhRender(*player, out.data(), out.size());
  for (float v : out)
    if (!(v >= -1.0f && v <= 1.0f)) __builtin_trap();
  for (int channel = 0; channel < 3; ++channel) {
    const int level = SndhChannelLevel(*player, channel);
    if (level < 0 || level > 15) __builtin_trap();
  }
  SndhStop(*player);
  if (player->status != SndhStatus::Stopped) __builtin_trap();
  return 0;
}
