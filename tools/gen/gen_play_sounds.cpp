// The play's WAV effects: short synthesized sounds, 44,100 Hz, 16-bit mono. The menu
// table's buzzer and metal_02, which the play shares, come from the menu sounds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "play/play_sounds.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr int RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;

enum class tone { sweep, buzz, burst, chime, rumble };

struct voice {
  tone kind;
  double f0, f1;
  int ms;
};

bool has(const char* name, const char* part) { return std::strstr(name, part) != nullptr; }

// Sound family by name; the id varies the pitch so that no two effects are the same.
voice voice_of(const play_sound_file& f) {
  const double k = 1.0 + (f.id % 7) * 0.09;
  if (has(f.name, "sign_04")) return {tone::chime, 440 * k, 660 * k, 2000};
  if (has(f.name, "sign_05")) return {tone::chime, 520 * k, 780 * k, 1000};
  if (has(f.name, "bomb") || has(f.name, "rock") || has(f.name, "glass")) return {tone::burst, 0, 0, 420};
  if (has(f.name, "rumble") || has(f.name, "thunder")) return {tone::rumble, 60 * k, 40 * k, 700};
  if (has(f.name, "buzzer") || has(f.name, "muteki") || has(f.name, "metal")) return {tone::buzz, 180 * k, 170 * k, 260};
  if (has(f.name, "extend") || has(f.name, "rank_up") || has(f.name, "recover") ||
      has(f.name, "get_") || has(f.name, "coin") || has(f.name, "heart") || has(f.name, "sign") ||
      has(f.name, "mana") || has(f.name, "flash"))
    return {tone::chime, 660 * k, 1320 * k, 360};
  if (has(f.name, "rank_down")) return {tone::sweep, 900 * k, 300 * k, 400};
  return {tone::sweep, 1400 * k, 500 * k, 120};
}

double noise_at(uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  return (n & 0xffff) / 32767.5 - 1.0;
}

std::vector<int16_t> render(const voice& v, int seed) {
  const int n = RATE * v.ms / 1000;
  std::vector<int16_t> out(size_t(n), 0);
  double phase = 0;
  double low = 0;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / n;
    const double f = v.f0 + (v.f1 - v.f0) * t;
    double s = 0;
    switch (v.kind) {
      case tone::sweep: s = std::sin(phase); break;
      case tone::buzz: s = std::sin(phase) >= 0 ? 0.7 : -0.7; break;
      case tone::burst: s = noise_at(uint32_t(i * 3 + seed * 7919)); break;
      case tone::chime: s = 0.7 * std::sin(phase) + 0.3 * std::sin(phase * 2.0); break;
      case tone::rumble:
        low += (noise_at(uint32_t(i + seed * 104729)) - low) * 0.02;
        s = low * 4.0 + 0.3 * std::sin(phase);
        break;
    }
    phase += TWO_PI * f / RATE;
    if (phase > TWO_PI * 1000) phase -= TWO_PI * 1000;
    const double attack = std::min(1.0, i / (RATE * 0.004));
    const double decay = (1.0 - t) * (1.0 - t);
    const double tail = std::min(1.0, (n - i) / (RATE * 0.003));
    out[size_t(i)] = int16_t(std::lround(std::clamp(s, -1.0, 1.0) * attack * decay * tail * 0.5 * 32000.0));
  }
  return out;
}

}  // namespace

void write_play_sounds() {
  for (const play_sound_file& f : play_sound_files) {
    if (std::strcmp(f.name, "buzzer") == 0 || std::strcmp(f.name, "metal_02") == 0) continue;
    write_bytes(std::string("sound\\wav_") + f.name + ".wav", encode_wav16(render(voice_of(f), f.id), RATE));
  }
}

}  // namespace gen
