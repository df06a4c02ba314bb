// Kinds that the maps place but that have no behaviour of their own. An enemy of such a kind
// stays as the map made it, in SET and undrawn, for the rest of the play: it never moves, is
// never hit and never leaves. They are registered as kinds that do nothing, so that their
// numbers stay taken (a new kind given one of them is reported as registered twice, naming
// this file) and only a number nobody registered stops a debug build.
#include "enemies/idle_kinds.h"

#include "enemies/enemy_frame.h"

namespace {

// By map placement code: 11 -> 7, 32 -> 34, 33 -> 36, 48 -> 51, 70 -> 87, 81 -> 107,
// 83 -> 110, 88 -> 114, 93 -> 120. Kept on one line: enemies/README.md lists free numbers
// from it.
constexpr int idle_map_kinds[] = {7, 34, 36, 51, 87, 107, 110, 114, 120};

// Leaves the enemy as the map placed it.
void stay_as_placed(object_main&, const enemy_env&) {}

}  // namespace

void register_idle_kinds() {
  for (int spc : idle_map_kinds) register_enemy_kind(spc, stay_as_placed);
}
