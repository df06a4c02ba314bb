// WAV effects: short synthesized sounds, 44,100 Hz, 16-bit mono.
#include <cmath>
#include <string>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr int RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;

enum class wave { sine, square, noise, metal, arpeggio };

// f0 and f1 set a linear frequency sweep over the whole sound, and ms sets its length.
struct effect {
  const char* path;
  wave kind;
  double f0;   // start frequency (Hz)
  double f1;   // end frequency
  int ms;
  double gain;  // 0..1
};

// Add play effects to this table as they are needed.
constexpr effect EFFECTS[] = {
    {"sound\\wav_cursor.wav", wave::square, 1400, 1400, 45, 0.35},
    {"sound\\wav_select_ok.wav", wave::sine, 880, 1760, 140, 0.6},
    {"sound\\wav_select_cancel.wav", wave::sine, 700, 300, 150, 0.6},
    {"sound\\wav_result.wav", wave::arpeggio, 523.25, 1046.5, 420, 0.5},
    {"sound\\wav_clic.wav", wave::noise, 0, 0, 25, 0.5},
    {"sound\\wav_buzzer.wav", wave::square, 110, 100, 320, 0.4},
    {"sound\\wav_metal_02.wav", wave::metal, 620, 600, 450, 0.5},
};

std::vector<int16_t> synth(const effect& e) {
  // Integer division drops the fraction; for example, 45 ms gives 44100 * 45 / 1000 = 1984
  // samples.
  const int n = RATE * e.ms / 1000;
  std::vector<int16_t> out(size_t(n), 0);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    // t runs from 0 up to just below 1 and drives the sweep, the arpeggio step and the decay.
    const double t = double(i) / n;
    const double f = e.f0 + (e.f1 - e.f0) * t;
    double v = 0;
    switch (e.kind) {
      case wave::sine: v = std::sin(phase); break;
      // The square wave is the sign of the sine, scaled to ±0.8.
      case wave::square: v = std::sin(phase) >= 0 ? 0.8 : -0.8; break;
      // The noise wave ignores phase and frequency; each sample comes from noise_at of its index.
      case wave::noise: v = noise_at(uint32_t(i)); break;
      case wave::metal:
        v = (std::sin(phase) + 0.6 * std::sin(phase * 2.76) + 0.4 * std::sin(phase * 5.40)) / 2.0;
        break;
      case wave::arpeggio: {
        // Three rising notes of a major chord.
        static constexpr double STEPS[] = {1.0, 1.25992, 1.49831};
        // int(t * 3) splits the sound into thirds that pick the ratio. min keeps the index at 2 or
        // below.
        v = std::sin(phase * STEPS[std::min(2, int(t * 3))]);
        break;
      }
    }
    // Phase is summed step by step instead of computed as i * f, so the pitch changes smoothly as
    // the frequency sweeps.
    phase += TWO_PI * f / RATE;
    // This keeps the phase from growing without bound by taking off 1000 whole periods at a time.
    if (phase > TWO_PI * 1000) phase -= TWO_PI * 1000;
    // Short attack, then a decay to silence at the end.
    const double attack = std::min(1.0, i / (RATE * 0.004));
    // A square wave below 200 Hz (the buzzer) loses only 30% in a straight line. Every other kind
    // falls off as (1 - t)², reaching zero at the end.
    const double env = attack * (e.kind == wave::square && e.f0 < 200 ? 1.0 - t * 0.3 : (1.0 - t) * (1.0 - t));
    // The last 3 ms, about 132 samples, fade to zero.
    const double end_fade = std::min(1.0, (n - i) / (RATE * 0.003));
    // Scaling by 32000 stays under the 16-bit limit of 32767 as long as |v| ≤ 1 and gain ≤ 1. The
    // metal wave peaks at (1 + 0.6 + 0.4) / 2 = 1.
    out[size_t(i)] = int16_t(std::lround(v * env * end_fade * e.gain * 32000.0));
  }
  return out;
}

}  // namespace

void write_sounds() {
  for (const effect& e : EFFECTS) write_bytes(e.path, encode_wav16(synth(e), RATE));
}

}  // namespace gen
