// The play's WAV effects: short synthesized sounds, 44,100 Hz, 16-bit mono. The menu
// table's buzzer and metal_02, which the play shares, come from the menu sounds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "play_state/play_sounds.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

// Sample rate of every effect, which is also passed to encode_wav16.
constexpr int RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;

enum class tone { pew, buzz, boom, chime, rumble, coin, rise, alarm, tick };

// f0 and f1 are read per kind: a sweep's start and end for most kinds, two notes for coin and
// alarm, and only f0 for rise. ms is the length.
struct voice {
  tone kind;
  double f0, f1;
  int ms;
};

// A plain substring test, so "bomb" also matches "bomb_boss".
bool has(const char* name, const char* part) { return std::strstr(name, part) != nullptr; }

// The effect's role from its name: shots, hits, explosions of several sizes, pick-ups,
// warnings. The id nudges the pitch so that no two effects are the same.
voice voice_of(const play_sound_file& f) {
  // The first matching test wins, so specific names ("sign_04", "bomb_boss") come before general
  // ones ("sign", "bomb"). The factor runs from 1.00 to 1.30 in steps of 0.05; id 10 gives 10 % 7
  // = 3, so k = 1.15.
  const double k = 1.0 + (f.id % 7) * 0.05;
  if (has(f.name, "sign_04")) return {tone::alarm, 440 * k, 660 * k, 2000};
  if (has(f.name, "sign_05")) return {tone::alarm, 520 * k, 780 * k, 1000};
  if (has(f.name, "sign") || has(f.name, "buzzer")) return {tone::alarm, 500 * k, 750 * k, 600};
  if (has(f.name, "bomb_boss") || has(f.name, "bomb_jiki")) return {tone::boom, 90, 30, 1400};
  if (has(f.name, "bomb_02") || has(f.name, "bomb_meat") || has(f.name, "bomb_magic")) return {tone::boom, 130, 40, 800};
  if (has(f.name, "bomb") || has(f.name, "rock") || has(f.name, "glass")) return {tone::boom, 180 * k, 60, 420};
  if (has(f.name, "rumble") || has(f.name, "thunder")) return {tone::rumble, 60 * k, 40 * k, 900};
  if (has(f.name, "hit") || has(f.name, "metal") || has(f.name, "reflect")) return {tone::tick, 900 * k, 300, 70};
  if (has(f.name, "kasuri")) return {tone::tick, 2400, 2000, 30};
  if (has(f.name, "coin")) return {tone::coin, 988, 1319, 260};
  if (has(f.name, "extend") || has(f.name, "rank_up") || has(f.name, "recover") || has(f.name, "heart") ||
      has(f.name, "get_") || has(f.name, "powerup"))
    return {tone::rise, 523 * k, 1046 * k, 420};
  if (has(f.name, "mana") || has(f.name, "flash") || has(f.name, "change") || has(f.name, "docking"))
    return {tone::chime, 660 * k, 1320 * k, 300};
  if (has(f.name, "rank_down")) return {tone::pew, 900 * k, 200 * k, 400};
  if (has(f.name, "laser") || has(f.name, "burner") || has(f.name, "charge") || has(f.name, "suction"))
    return {tone::buzz, 220 * k, 440 * k, 350};
  if (has(f.name, "muteki")) return {tone::buzz, 180 * k, 170 * k, 200};
  if (has(f.name, "jiki_shot")) return {tone::pew, 1800 * k, 900 * k, 60};
  return {tone::pew, 1100 * k, 350 * k, 110};  // enemy shots and the rest
}

std::vector<int16_t> render(const voice& v, int seed) {
  // Length in samples: 600 ms gives 44100 * 600 / 1000 = 26460.
  const int n = RATE * v.ms / 1000;
  std::vector<int16_t> out(size_t(n), 0);
  double phase = 0;
  double low = 0;
  for (int i = 0; i < n; ++i) {
    // t runs from 0 up to just under 1 over the effect. Unless a kind overrides them, the pitch
    // sweeps linearly from f0 to f1 and the level falls as (1 - t)^2.
    const double t = double(i) / n;
    double f = v.f0 + (v.f1 - v.f0) * t;
    double decay = (1.0 - t) * (1.0 - t);
    double s = 0;
    switch (v.kind) {
      case tone::pew: s = std::sin(phase) >= 0 ? 0.6 : -0.6; break;
      case tone::buzz: s = 0.5 * (std::sin(phase) >= 0 ? 1 : -1) + 0.3 * std::sin(phase * 1.01); decay = 1.0 - t; break;
      case tone::boom: {
        // Noise through a closing low-pass over a falling thump: longer is bigger.
        const double cut = 0.25 * (1.0 - t) + 0.02;
        // A one-pole low-pass on noise; its coefficient falls from 0.27 to 0.02, so the noise
        // darkens as it fades. low carries over from sample to sample.
        low += (noise_at(uint32_t(i * 3 + seed * 7919)) - low) * cut;
        // An exponential pitch glide: f0 at the start, f1 at the end.
        f = v.f0 * std::pow(v.f1 / v.f0, t);
        s = 1.6 * low + 0.6 * std::sin(phase) * (1.0 - t);
        decay = std::pow(1.0 - t, 1.5);
        break;
      }
      case tone::chime: s = 0.7 * std::sin(phase) + 0.3 * std::sin(phase * 2.0); break;
      case tone::coin:  // two notes, the second held
        f = t < 0.3 ? v.f0 : v.f1;
        s = std::sin(phase) >= 0 ? 0.4 : -0.4;
        // The first note holds at full level for 30% of the time; the second then fades linearly
        // from 1 to 0.
        decay = t < 0.3 ? 1.0 : (1.0 - t) / 0.7;
        break;
      case tone::rise: {  // a rising major arpeggio
        // Equal-tempered ratios of root, major third, fifth and octave, one in each quarter of the
        // effect.
        static constexpr double STEPS[] = {1.0, 1.25992, 1.49831, 2.0};
        f = v.f0 * STEPS[std::min(3, int(t * 4))];
        s = 0.6 * std::sin(phase) + 0.25 * std::sin(phase * 2.0);
        decay = 1.0 - t * 0.7;
        break;
      }
      case tone::alarm:  // two tones in turn, steady
        // t * ms is the elapsed milliseconds, so the two tones swap every 125 ms.
        f = (int(t * v.ms / 125.0) % 2) ? v.f1 : v.f0;
        s = std::sin(phase) >= 0 ? 0.45 : -0.45;
        decay = 1.0;
        break;
      case tone::tick: s = 0.6 * noise_at(uint32_t(i + seed * 131)) + 0.4 * std::sin(phase); break;
      case tone::rumble:
        // A fixed, heavier low-pass than boom's, giving a steady low roar; the gain of 4 brings it
        // back up.
        low += (noise_at(uint32_t(i + seed * 104729)) - low) * 0.02;
        s = low * 4.0 + 0.3 * std::sin(phase);
        break;
    }
    phase += TWO_PI * f / RATE;
    // Taking off 1000 whole cycles leaves every sine unchanged while keeping the phase small
    // enough to stay precise.
    if (phase > TWO_PI * 1000) phase -= TWO_PI * 1000;
    // A 3 ms attack (about 132 samples) and a 5 ms tail (about 220 samples) ramp both ends, so no
    // effect starts or stops with a click.
    const double attack = std::min(1.0, i / (RATE * 0.003));
    const double tail = std::min(1.0, (n - i) / (RATE * 0.005));
    // Scaling by 0.5 * 32000 puts the peak at 16000, well inside the int16 range.
    out[size_t(i)] = int16_t(std::lround(std::clamp(s, -1.0, 1.0) * attack * decay * tail * 0.5 * 32000.0));
  }
  return out;
}

}  // namespace

void write_play_sounds() {
  for (const play_sound_file& f : play_sound_files) {
    // These two names are skipped here.
    if (std::strcmp(f.name, "buzzer") == 0 || std::strcmp(f.name, "metal_02") == 0) continue;
    // The file id doubles as the noise seed, so effects sharing a voice still get different noise.
    write_bytes(std::string("sound\\wav_") + f.name + ".wav", encode_wav16(render(voice_of(f), f.id), RATE));
  }
}

}  // namespace gen
