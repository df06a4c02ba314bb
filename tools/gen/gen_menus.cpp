// The menu music: short Ogg Vorbis loops (44,100 Hz mono, a fixed stream serial) for the
// title and the selection screens.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr int OGG_SERIAL = 20150101;

struct tune {
  const char* path;
  int seconds;
  music_style style;
};

constexpr tune TUNES[] = {
    {"sound\\qv_01_title.ogg", 8, {112, 0, true, {0, 5, 2, 6}, 0.3, 11}},
    {"sound\\ogg_select.ogg", 8, {124, 3, false, {0, 3, 5, 4}, 0.25, 12}},
};

}  // namespace

void write_menu_music() {
  for (const tune& t : TUNES) write_bytes(t.path, encode_ogg(render_music(t.style, t.seconds), OGG_SERIAL, 0.1f));
}

}  // namespace gen
