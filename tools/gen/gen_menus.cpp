// The menu music: short Ogg Vorbis loops (44,100 Hz mono, a fixed stream serial) for the
// title and the selection screens.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr int RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;
constexpr int OGG_SERIAL = 20150101;

struct tune {
  const char* path;
  double bpm;
  int notes[16];  // semitones above A3 (220 Hz); -99 rests
  int seconds;
};

constexpr tune TUNES[] = {
    {"sound\\qv_01_title.ogg", 120, {0, 7, 12, 7, 3, 10, 15, 10, 5, 12, 17, 12, 7, 14, 19, -99}, 8},
    {"sound\\ogg_select.ogg", 132, {12, -99, 10, 12, 15, -99, 12, 10, 8, -99, 7, 8, 10, 7, 5, -99}, 8},
};

std::vector<float> render(const tune& t) {
  const int n = RATE * t.seconds;
  std::vector<float> out(static_cast<size_t>(n), 0.0f);
  const int step = static_cast<int>(RATE * 60.0 / t.bpm / 2.0);  // eighth notes
  double phase = 0.0, bass_phase = 0.0;
  for (int i = 0; i < n; ++i) {
    const int k = (i / step) % 16;
    const int in_note = i % step;
    const int note = t.notes[k];
    double v = 0.0;
    if (note > -99) {
      const double f = 220.0 * std::pow(2.0, note / 12.0);
      phase += TWO_PI * f / RATE;
      const double env = std::exp(-3.0 * in_note / step) * std::min(1.0, in_note / 200.0);
      v += 0.35 * env * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
    }
    const double bass_f = 110.0 * std::pow(2.0, t.notes[(k / 4) * 4] / 12.0 - 1.0);
    bass_phase += TWO_PI * (t.notes[(k / 4) * 4] > -99 ? bass_f : 55.0) / RATE;
    v += 0.2 * std::sin(bass_phase);
    // Fades at both ends so that the loop point does not click.
    const double edge = std::min(1.0, std::min(i, n - 1 - i) / 441.0);
    out[static_cast<size_t>(i)] = static_cast<float>(v * edge);
  }
  return out;
}

}  // namespace

void write_menu_music() {
  for (const tune& t : TUNES) write_bytes(t.path, encode_ogg(render(t), OGG_SERIAL, 0.1f));
}

}  // namespace gen
