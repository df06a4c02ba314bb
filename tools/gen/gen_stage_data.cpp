// Music of stages 1 to 5: Ogg Vorbis at 44,100 Hz, long enough for every start second the
// stage scripts use. The stream serial is fixed so that every run writes the same bytes.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr int RATE = 44100;

struct tune {
  const char* path;
  int seconds;
  int serial;
  double base_hz;    // root of the melody
  double beat_s;     // one note
  int steps[8];      // scale steps of the repeating figure
};

constexpr tune tunes[] = {
    {"sound\\qv_01_st_01.ogg", 212, 0x51a6e001, 220.0, 0.25, {0, 4, 7, 12, 7, 4, 2, 5}},
    {"sound\\qv_01_st_02.ogg", 212, 0x51a6e002, 196.0, 0.20, {0, 3, 7, 10, 12, 10, 7, 3}},
    {"sound\\qv_01_st_03.ogg", 172, 0x51a6e003, 246.9, 0.30, {0, 5, 7, 12, 14, 12, 7, 5}},
    {"sound\\qv_01_boss_01.ogg", 24, 0x51a6e004, 110.0, 0.15, {0, 1, 0, 6, 0, 1, 0, 7}},
    {"sound\\qv_01_clear.ogg", 5, 0x51a6e005, 261.6, 0.40, {0, 4, 7, 12, 12, 12, 12, 12}},
    {"sound\\qv_01_st_04.ogg", 200, 0x51a6e006, 207.7, 0.22, {0, 7, 3, 10, 7, 3, 5, 2}},
    {"sound\\qv_01_st_05.ogg", 200, 0x51a6e007, 185.0, 0.18, {0, 2, 3, 7, 8, 7, 3, 2}},
    {"sound\\qv_01_boss_02.ogg", 24, 0x51a6e008, 98.0, 0.14, {0, 6, 1, 7, 0, 6, 1, 8}},
};

// A plain figure of plucked notes, quiet enough to sit under the effects; the pitch of every
// eighth bar rises so that seeking is audible.
std::vector<float> synth(const tune& t) {
  const size_t n = size_t(t.seconds) * RATE;
  std::vector<float> out(n, 0.0f);
  const size_t note_len = size_t(t.beat_s * RATE);
  for (size_t start = 0, k = 0; start < n; start += note_len, ++k) {
    const int step = t.steps[k % 8] + ((k / 64) % 2 ? 2 : 0);
    const double hz = t.base_hz * std::pow(2.0, step / 12.0);
    for (size_t i = 0; i < note_len && start + i < n; ++i) {
      const double s = double(i) / RATE;
      const double env = std::exp(-6.0 * s / t.beat_s);
      out[start + i] = float(0.25 * env * std::sin(2.0 * M_PI * hz * s));
    }
  }
  return out;
}

}  // namespace

void write_stage_data() {
  for (const tune& t : tunes) write_bytes(t.path, encode_ogg(synth(t), t.serial));
}

}  // namespace gen
