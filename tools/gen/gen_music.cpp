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
  // Filled sample by sample below: zeroing tens of megabytes first costs a pass of its own.
  std::vector<float> out;
  out.reserve(n);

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

  // Everything that depends only on the bar of four or on the place within an eighth is
  // worked out once: the pitches' phase steps and the envelopes. Each is the very expression
  // the sample loop would have evaluated, so the samples are the same; what is left per
  // sample is the oscillators' own sines.
  double pad_step[4][3], bass_step[4][2], lead_step[4][8];
  for (int b = 0; b < 4; ++b) {
    const int chord = s.progression[b];
    for (int k = 0; k < 3; ++k) pad_step[b][k] = TWO_PI * hz_of(s.root + 12 + degree(chord + 2 * k, s.minor)) / RATE;
    for (int odd = 0; odd < 2; ++odd)
      bass_step[b][odd] = TWO_PI * hz_of(s.root + degree(chord, s.minor) - 12 + (odd ? 12 : 0)) / RATE;
    for (int e = 0; e < 8; ++e)
      lead_step[b][e] = melody[b][e] > -99 ? TWO_PI * hz_of(s.root + 12 + melody[b][e]) / RATE : 0.0;
  }
  const size_t len = size_t(eighth);
  std::vector<double> bass_decay(len), bass_rise(len), lead_env(len), kick_step(len), kick_decay(len),
      snare_decay(len), hat_decay(len);
  for (int in_e = 0; in_e < eighth; ++in_e) {
    const double te = double(in_e) / RATE;  // seconds into the eighth
    const size_t j = size_t(in_e);
    bass_decay[j] = std::exp(-3.0 * te);
    bass_rise[j] = std::min(1.0, in_e / 60.0);
    lead_env[j] = std::exp(-4.0 * te) * std::min(1.0, in_e / 80.0);
    const double f = 45.0 + 90.0 * std::exp(-30.0 * te);
    kick_step[j] = TWO_PI * f / RATE;
    kick_decay[j] = std::exp(-12.0 * te);
    snare_decay[j] = std::exp(-18.0 * te);
    hat_decay[j] = std::exp(-90.0 * te);
  }

  double lead_ph = 0, bass_ph = 0, pad_ph[3] = {0, 0, 0}, kick_ph = 0;
  size_t i = 0;
  for (int bar_no = 0; i < n; ++bar_no) {
    const int b4 = bar_no % 4;
    const bool lead_on = bar_no % 8 >= 1 || bars < 8;
    for (int e = 0; e < 8 && i < n; ++e) {
      const int note = melody[b4][e];
      const bool kick = e % 2 == 0 && (e == 0 || e == 4 || s.drive > 0.6);
      const bool snare = (e == 2 || e == 6) && s.drive > 0.2;
      const bool hats = s.drive > 0.35;
      for (int in_e = 0; in_e < eighth && i < n; ++in_e, ++i) {
        const size_t j = size_t(in_e);
        double v = 0;

        // Pad: the triad, soft and steady.
        for (int k = 0; k < 3; ++k) {
          pad_ph[k] += pad_step[b4][k];
          v += 0.045 * std::sin(pad_ph[k]);
        }
        // Bass: root on the beat, the octave on the off-beat.
        bass_ph += bass_step[b4][e % 2];
        const double tri = 2.0 / 3.14159265 * std::asin(std::sin(bass_ph));
        v += 0.22 * tri * bass_decay[j] * bass_rise[j];
        // Lead: from the second bar of every eight on, so the loop opens with the band alone.
        if (lead_on && note > -99) {
          lead_ph += lead_step[b4][e];
          const double sine = std::sin(lead_ph);
          const double sq = sine > 0 ? 1.0 : -1.0;
          v += 0.09 * lead_env[j] * (0.55 * sq + 0.45 * sine);
        }
        // Drums.
        if (kick) {
          kick_ph += kick_step[j];
          v += 0.35 * std::sin(kick_ph) * kick_decay[j];
        } else if (in_e == 0) {
          kick_ph = 0;
        }
        if (snare) v += 0.16 * s.drive * noise(uint32_t(i)) * snare_decay[j];
        if (hats) v += 0.05 * noise(uint32_t(i) * 7u + 3u) * hat_decay[j];

        out.push_back(float(std::clamp(v, -1.0, 1.0)));
      }
    }
  }
  // A few milliseconds of fade at both ends so that the loop seam never clicks.
  for (size_t i = 0; i < 441 && i < n; ++i) {
    out[i] *= float(i / 441.0);
    out[n - 1 - i] *= float(i / 441.0);
  }
  return out;
}

}  // namespace gen
