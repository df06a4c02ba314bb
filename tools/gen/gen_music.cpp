// Music that sounds like music: a four-chord progression with bass, a soft pad, a lead
// melody built from the chord tones and a drum kit, repeated in whole bars; each piece is
// exactly as long as asked. Everything comes from the style and a seed: same samples on
// every run.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr int RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;

uint32_t mhash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9e3779b9u ^ (b + 0x7f4a7c15u) * 0x85ebca6bu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h;
}

double noise(uint32_t i) { return (mhash(i, 77) & 0xffff) / 32767.5 - 1.0; }

double hz_of(int semitone) { return 110.0 * std::pow(2.0, semitone / 12.0); }  // 0 = A2

// Scale degree (may pass the octave) to semitones.
int degree(int d, bool minor) {
  static constexpr int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};
  const int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
  const int k = d - oct * 7;
  return oct * 12 + (minor ? MINOR[k] : MAJOR[k]);
}

}  // namespace

std::vector<float> render_music(const music_style& s, double seconds) {
  const double beat = 60.0 / s.bpm;
  const int eighth = int(beat * RATE / 2);
  const int bar = eighth * 8;
  // Exactly as long as asked (the play times jingles by their length); the pattern
  // repeats in whole bars within it.
  const int bars = std::max(1, int(std::ceil(seconds * RATE / bar)));
  const size_t n = size_t(seconds * RATE);
  std::vector<float> out(n, 0.0f);

  // The melody: 4 bars of eighths over the progression, phrase A A' B A'.
  int melody[4][8];
  for (int b = 0; b < 4; ++b)
    for (int e = 0; e < 8; ++e) {
      const int src = (b == 3) ? 1 : b;  // the last bar answers the second
      const uint32_t h = mhash(s.seed, uint32_t(src * 8 + e));
      const int chord = s.progression[b];
      if (e % 2 == 1 && (h & 3) == 0) {
        melody[b][e] = -99;  // a rest now and then
      } else {
        const int tone = int(h >> 4) % 4;  // root, third, fifth or the next step
        const int d = chord + (tone == 3 ? 1 : tone * 2) + 7;
        melody[b][e] = degree(d, s.minor);
      }
    }

  double lead_ph = 0, bass_ph = 0, pad_ph[3] = {0, 0, 0}, kick_ph = 0;
  for (size_t i = 0; i < n; ++i) {
    const int in_bar = int(i % size_t(bar));
    const int bar_no = int(i / size_t(bar));
    const int b4 = bar_no % 4;
    const int e = in_bar / eighth, in_e = in_bar % eighth;
    const double te = double(in_e) / RATE;  // seconds into the eighth
    const int chord = s.progression[b4];
    double v = 0;

    // Pad: the triad, soft and steady.
    for (int k = 0; k < 3; ++k) {
      pad_ph[k] += TWO_PI * hz_of(s.root + 12 + degree(chord + 2 * k, s.minor)) / RATE;
      v += 0.045 * std::sin(pad_ph[k]);
    }
    // Bass: root on the beat, the octave on the off-beat.
    {
      const int note = s.root + degree(chord, s.minor) - 12 + ((e % 2) ? 12 : 0);
      bass_ph += TWO_PI * hz_of(note) / RATE;
      const double tri = 2.0 / 3.14159265 * std::asin(std::sin(bass_ph));
      v += 0.22 * tri * std::exp(-3.0 * te) * std::min(1.0, in_e / 60.0);
    }
    // Lead: from the second bar of every eight on, so the loop opens with the band alone.
    if (bar_no % 8 >= 1 || bars < 8) {
      const int note = melody[b4][e];
      if (note > -99) {
        lead_ph += TWO_PI * hz_of(s.root + 12 + note) / RATE;
        const double sq = std::sin(lead_ph) > 0 ? 1.0 : -1.0;
        const double env = std::exp(-4.0 * te) * std::min(1.0, in_e / 80.0);
        v += 0.09 * env * (0.55 * sq + 0.45 * std::sin(lead_ph));
      }
    }
    // Drums.
    const bool on_beat = e % 2 == 0;
    if (on_beat && (e == 0 || e == 4 || s.drive > 0.6)) {  // kick
      const double f = 45.0 + 90.0 * std::exp(-30.0 * te);
      kick_ph += TWO_PI * f / RATE;
      v += 0.35 * std::sin(kick_ph) * std::exp(-12.0 * te);
    } else if (in_e == 0) {
      kick_ph = 0;
    }
    if ((e == 2 || e == 6) && s.drive > 0.2)  // snare
      v += 0.16 * s.drive * noise(uint32_t(i)) * std::exp(-18.0 * te);
    if (s.drive > 0.35)  // hats on every eighth
      v += 0.05 * noise(uint32_t(i) * 7u + 3u) * std::exp(-90.0 * te);

    out[i] = float(std::clamp(v, -1.0, 1.0));
  }
  // A few milliseconds of fade at both ends so that the loop seam never clicks.
  for (size_t i = 0; i < 441 && i < n; ++i) {
    out[i] *= float(i / 441.0);
    out[n - 1 - i] *= float(i / 441.0);
  }
  return out;
}

}  // namespace gen
