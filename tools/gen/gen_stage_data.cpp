// Music of stages 1 to 6: Ogg Vorbis at 44,100 Hz, long enough for every start second the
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
  music_style style;
};

// Each stage its key and mood; the boss drives hard in a minor key, the clear is bright.
constexpr tune tunes[] = {
    {"sound\\qv_01_st_01.ogg", 212, 0x51a6e001, {138, 3, false, {0, 5, 3, 4}, 0.5, 101}},
    {"sound\\qv_01_st_02.ogg", 212, 0x51a6e002, {126, 0, true, {0, 5, 2, 6}, 0.45, 202}},
    {"sound\\qv_01_st_03.ogg", 172, 0x51a6e003, {144, 5, true, {0, 3, 4, 0}, 0.7, 303}},
    {"sound\\qv_01_boss_01.ogg", 24, 0x51a6e004, {160, 1, true, {0, 1, 0, 4}, 0.9, 404}},
    {"sound\\qv_01_clear.ogg", 5, 0x51a6e005, {120, 3, false, {0, 3, 4, 0}, 0.3, 505}},
    {"sound\\qv_01_st_04.ogg", 200, 0x51a6e006, {132, 10, true, {0, 5, 3, 4}, 0.6, 606}},
    {"sound\\qv_01_st_05.ogg", 200, 0x51a6e007, {150, 9, true, {0, 3, 5, 4}, 0.75, 707}},
    {"sound\\qv_01_boss_02.ogg", 24, 0x51a6e008, {168, 1, true, {0, 1, 0, 4}, 0.95, 808}},
    {"sound\\qv_01_st_06.ogg", 200, 0x51a6e009, {140, 2, true, {0, 5, 3, 6}, 0.8, 909}},
    {"sound\\qv_01_boss_03.ogg", 24, 0x51a6e00a, {172, 4, true, {0, 1, 5, 4}, 1.0, 1010}},
};

}  // namespace

void write_stage_data() {
  for (const tune& t : tunes) write_bytes(t.path, encode_ogg(render_music(t.style, t.seconds), t.serial));
}

}  // namespace gen
