// consumer_cxx FAULTS.sndh: the library from C++20 with RAII around the handle. The
// faults tune's sub-tune 3 runs an illegal instruction in PLAY; sub-tune 1 hangs in INIT.
#include <sndh/sndh.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

int failures = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

// Lets unique_ptr call SndhTuneClose itself, so every return from main closes whichever tunes were
// opened.
struct Close {
  void operator()(SndhTune* tune) const { SndhTuneClose(tune); }
};
using TunePtr = std::unique_ptr<SndhTune, Close>;

// The open's result code is dropped; main learns of a failed open only from a null TunePtr.
TunePtr Open(const std::vector<unsigned char>& data) {
  SndhTune* tune = nullptr;
  SndhTuneOpen(data.data(), data.size(), 44100, &tune);
  return TunePtr(tune);
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage exits with 2 through the comma operator, after printing the usage line.
  if (argc != 2) return std::fprintf(stderr, "usage: consumer_cxx FAULTS.sndh\n"), 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};

  TunePtr crash = Open(data);
  Check(crash != nullptr, "the faults tune opens");
  if (!crash) return 1;
  SndhResult result = SndhTuneStart(crash.get(), 3);
  std::vector<float> frames(2 * 4410);
  // Renders blocks of 4410 frames, a tenth of a second at 44100 Hz, for at most 2 s, stopping at
  // the first result other than kSndhOk.
  for (int i = 0; i < 20 && result == kSndhOk; ++i)
    result = SndhTuneRender(crash.get(), frames.data(), 4410);
  Check(result == kSndhCrashed, "sub-tune 3 crashes");
  // Zero-initialised, so a field the call leaves unset reads as 0.
  SndhFault fault{};
  Check(SndhTuneGetFault(crash.get(), &fault) == 1 && fault.vector == 4 && fault.pc != 0,
        "the fault is an illegal instruction with its PC");
  Check(std::string(SndhTuneStatusText(crash.get())).find("illegal instruction") !=
            std::string::npos,
        "the status text names it");

  // A second handle opened from the same bytes, so the crashed tune's state plays no part in the
  // hang check.
  TunePtr hang = Open(data);
  Check(hang && SndhTuneStart(hang.get(), 1) == kSndhHung, "sub-tune 1 hangs in INIT");
  Check(hang && std::string(SndhTuneStatusText(hang.get())) == "the tune's INIT hung",
        "the status text says INIT");
  std::printf("%d failed\n", failures);
  return failures;
}
