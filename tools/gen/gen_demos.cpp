// The attract-mode replays of the title: six Very Hard runs from stage 1 with the starting
// equipment, one per character, each flying a different fixed pattern while firing.
#include <cstdio>
#include <cstring>

#include "core/input_log.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr uint8_t DOWN = 1, LEFT = 2, RIGHT = 4, UP = 8, SHOT = 0x10;

// One input byte for frame f of demo d: always firing, swaying in a pattern of its own.
uint8_t demo_input(int d, int f) {
  uint8_t b = SHOT;
  const int period = 90 + 30 * d;
  const int phase = f % period;
  if (phase < period / 4) b |= LEFT;
  else if (phase >= period / 2 && phase < period * 3 / 4) b |= RIGHT;
  if ((f / (200 + 40 * d)) % 2 == 1 && phase % 3 == 0) b |= (d % 2 ? UP : DOWN);
  return b;
}

}  // namespace

void write_demos() {
  for (int d = 0; d < 6; ++d) {
    replay_record r;
    r.reset();
    std::strncpy(r.name, "DEMO", sizeof r.name - 1);
    auto& h = r.header;
    h[0] = 2;   // Very Hard
    h[1] = 9;   // no score-attack stage
    h[2] = 0;   // score
    h[3] = d % 6;
    h[5] = 1;   // start stage
    h[6] = 0;   // start section
    h[7] = 2026;
    h[8] = 1;
    h[9] = 1;
    // Support levels 11..16 stay 0; the four equipped slots are the starting inventory.
    h[17] = 0;
    h[18] = 6;
    h[19] = 12;
    h[20] = 18;
    // Byte 0 is never played; a demo lasts about three minutes.
    for (int f = 1; f < 60 * 180; ++f) r.input_log.put(f, demo_input(d, f));
    char path[32];
    std::snprintf(path, sizeof path, "data_02\\demo_%02d.dat", d + 1);
    write_bytes(path, r.to_bytes());
  }
}

}  // namespace gen
