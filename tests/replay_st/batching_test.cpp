// The run loop's batches of instructions against a look at every instruction boundary
// (StMachine::single_step): every interrupt taken at the same cycle at the same level,
// every YM2149 write at the same cycle, the same sound, and the machine left in the same
// state, on our tunes with timers, the VBL, timer B on display lines, the DMA's frame
// ends, TOS calls, faults and hung code.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sndh_player.h"
#include "test_tune.h"

namespace sndh {

namespace {

struct Event {
  uint64_t cycle;
  int what;  // an interrupt level, or 100 + a YM register
  int value;
  bool operator==(const Event&) const = default;
};

struct TuneRun {
  std::vector<Event> events;
  std::vector<float> sound;
  SndhStatus status = SndhStatus::Stopped;
  uint64_t play_calls = 0;
  std::unique_ptr<SndhPlayer> player;
};

// The machine's own interrupt acknowledge, wrapped to log each interrupt's cycle.
struct AckLog {
  int (*acknowledge)(void*, int) = nullptr;
  std::vector<Event>* events = nullptr;
};
AckLog g_ack_log;

int LogAcknowledge(void* user, int level) {
  const StMachine& st = *static_cast<StMachine*>(user);
  g_ack_log.events->push_back({st.cpu.cycles, level, 0});
  return g_ack_log.acknowledge(user, level);
}

TuneRun Play(const std::vector<uint8_t>& tune, int subtune, bool single_step, double seconds) {
  TuneRun run;
  run.player = std::make_unique<SndhPlayer>();
  SndhPlayer& p = *run.player;
  p.st.single_step = single_step;
  p.st.ym_write_user = &run.events;
  p.st.ym_write_hook = [](void* user, uint64_t cycle, int reg, uint8_t value) {
    static_cast<std::vector<Event>*>(user)->push_back({cycle, 100 + reg, value});
  };
  EXPECT_EQ(SndhStart(p, tune.data(), tune.size(), subtune), SndhStatus::Playing);
  g_ack_log = {p.st.cpu.bus.acknowledge, &run.events};
  p.st.cpu.bus.acknowledge = LogAcknowledge;
  run.sound.resize(2 * size_t(seconds * kYmDefaultSampleRate));
  SndhRenderStereo(p, run.sound.data(), run.sound.size() / 2);
  run.status = p.status;
  run.play_calls = p.play_calls;
  return run;
}

TEST(StMachineBatches, InterruptsWritesSoundAndStateMatchALookAtEveryInstruction) {
  const struct {
    const char* tune;
    int subtunes;
    double seconds;
  } cases[] = {{"timerfx", 1, 2},   {"vbl50", 1, 2},    {"sid", 1, 2},   {"syncbuzz", 1, 2},
               {"digidrum", 1, 2},  {"timers", 4, 1},   {"lines", 2, 1}, {"dma", 9, 0.5},
               {"microwire", 1, 1}, {"tone", 1, 1},     {"timed", 1, 1}, {"hostile", 4, 1.5},
               {"faults", 3, 5.5},  {"levels", 1, 0.5}, {"busyfx", 1, 1}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> tune = LoadTune(c.tune);
    ASSERT_FALSE(tune.empty()) << c.tune;
    for (int subtune = 1; subtune <= c.subtunes; ++subtune) {
      SCOPED_TRACE(std::string(c.tune) + " sub-tune " + std::to_string(subtune));
      const TuneRun stepped = Play(tune, subtune, true, c.seconds);
      const TuneRun batched = Play(tune, subtune, false, c.seconds);
      size_t interrupts = 0;
      for (const Event& e : stepped.events) interrupts += e.what < 100;
      if (std::string(c.tune) != "faults") {
        EXPECT_GT(interrupts, 0u);
      }
      ASSERT_EQ(batched.events.size(), stepped.events.size());
      for (size_t i = 0; i < stepped.events.size(); ++i)
        ASSERT_EQ(batched.events[i], stepped.events[i])
            << "event " << i << " at cycle " << stepped.events[i].cycle;
      EXPECT_EQ(batched.status, stepped.status);
      EXPECT_EQ(batched.play_calls, stepped.play_calls);
      EXPECT_TRUE(batched.sound == stepped.sound);
      const StMachine& a = batched.player->st;
      const StMachine& b = stepped.player->st;
      EXPECT_EQ(a.cpu.cycles, b.cpu.cycles);
      EXPECT_EQ(a.cpu.pc, b.cpu.pc);
      EXPECT_EQ(a.cpu.sr, b.cpu.sr);
      EXPECT_EQ(std::memcmp(a.cpu.d, b.cpu.d, sizeof a.cpu.d), 0);
      EXPECT_EQ(std::memcmp(a.cpu.a, b.cpu.a, sizeof a.cpu.a), 0);
      EXPECT_TRUE(a.ram == b.ram);
      EXPECT_EQ(std::memcmp(a.mfp.regs, b.mfp.regs, sizeof a.mfp.regs), 0);
    }
  }
}

}  // namespace

}  // namespace sndh
