// The screens around play: the game-over music, a short falling phrase played once.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr int RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;
constexpr int OVER_SERIAL = 20150108;

std::vector<float> render_over() {
  // Semitones above A3, one every half second, the last held.
  constexpr int NOTES[] = {7, 3, 0, -2, -5};
  constexpr int NOTE_COUNT = static_cast<int>(sizeof NOTES / sizeof NOTES[0]);
  const int step = RATE / 2;
  const int n = RATE * 4;
  std::vector<float> out(static_cast<size_t>(n), 0.0f);
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    const int k = i / step < NOTE_COUNT ? i / step : NOTE_COUNT - 1;
    const int in_note = i - k * step;
    const double f = 220.0 * std::pow(2.0, NOTES[k] / 12.0);
    phase += TWO_PI * f / RATE;
    const double env = std::exp(-2.0 * in_note / RATE) * std::min(1.0, in_note / 200.0);
    const double edge = std::min(1.0, (n - 1 - i) / 441.0);
    out[static_cast<size_t>(i)] =
        static_cast<float>(0.4 * env * edge * (std::sin(phase) + 0.25 * std::sin(3.0 * phase)));
  }
  return out;
}

}  // namespace

void write_menus2_data() { write_bytes("sound\\ogg_over.ogg", encode_ogg(render_over(), OVER_SERIAL, 0.1f)); }

}  // namespace gen
