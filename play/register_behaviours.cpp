#include "play/register_behaviours.h"

// Each family's registration function; one line per family below.

void register_play_behaviours() {
  static bool done = false;
  if (done) return;
  done = true;
}
