// The analog path from the YM2149's pins to the machine's audio output, as first-order
// RC sections with the corners the machines' components give (circuit, values and
// sources in docs/audio-output.md). The output stage applies them after the chip's
// mix and before its limiter.
#pragma once

#include <numbers>

namespace sndh {

// kNone is the chip's mix as the emulation makes it, with only its DC part removed.
enum class StAudioCircuit { kNone, kSt, kSte };

namespace st_audio {

constexpr double Parallel(double a, double b) { return a * b / (a + b); }
constexpr double Corner(double ohms, double farads) {
  return 1 / (2 * std::numbers::pi * ohms * farads);
}

// The three outputs tied together: the chip's own resistance at the loudest step of one
// channel, loaded by 1 kOhm to ground, on the ST also by 0.1 uF.
inline constexpr double kYmSourceOhms = 251;
inline constexpr double kLoadOhms = 1000;
inline constexpr double kStNodeFarads = 0.1e-6;
// The ST's emitter follower (2N3904): C12 1 uF into the base, biased by R13 8.2 kOhm and
// R17 3 kOhm, emitter resistor R12 820 Ohm, out through C7 47 uF to the monitor.
inline constexpr double kCouplingFarads = 1e-6;
inline constexpr double kBiasOhms = Parallel(8200, 3000);
inline constexpr double kEmitterOhms = 820;
inline constexpr double kTransistorGain = 100;  // the 2N3904's hFE, at the low end of its range
inline constexpr double kMonitorOhms = 10000;   // the monitor's audio input, assumed
inline constexpr double kOutputFarads = 47e-6;

inline constexpr double kBaseOhms =
    Parallel(kBiasOhms, kTransistorGain* Parallel(kEmitterOhms, kMonitorOhms));
inline constexpr double kNodeOhms = Parallel(kYmSourceOhms, kLoadOhms);

// The ST: C12 into the base (high-pass), the 0.1 uF at the pins (low-pass), C7 into the
// monitor (high-pass). The STE has no capacitor at the pins; we give it the ST's coupling
// stage, as no source we hold gives the values of its own.
inline constexpr double kStInputHighPassHz = Corner(kNodeOhms + kBaseOhms, kCouplingFarads);
inline constexpr double kStLowPassHz = Corner(Parallel(kNodeOhms, kBaseOhms), kStNodeFarads);
inline constexpr double kStOutputHighPassHz = Corner(kMonitorOhms, kOutputFarads);

}  // namespace st_audio

// A circuit's corners in Hz; 0 where it has no such section.
struct StAudioCorners {
  double high_pass_hz[2];
  double low_pass_hz;
};

inline constexpr StAudioCorners StAudioCornersOf(StAudioCircuit circuit) {
  switch (circuit) {
    case StAudioCircuit::kSt:
      return {{st_audio::kStInputHighPassHz, st_audio::kStOutputHighPassHz},
              st_audio::kStLowPassHz};
    case StAudioCircuit::kSte:
      return {{st_audio::kStInputHighPassHz, st_audio::kStOutputHighPassHz}, 0};
    case StAudioCircuit::kNone: break;
  }
  return {{0, 0}, 0};
}

}  // namespace sndh
