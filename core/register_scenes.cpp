#include "core/game_loop.h"

// Every scene the program has; ids without an entry get the placeholder screen.
void register_scenes() {
  static bool done = false;
  if (done) return;
  done = true;
}
