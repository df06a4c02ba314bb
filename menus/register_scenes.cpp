#include "core/game_loop.h"
#include "menus/register_menus.h"
#include "play/game_main.h"
#include "play/register_behaviours.h"

// Every scene and object behaviour the program has; ids without an entry get the
// placeholder screen.
void register_scenes() {
  static bool done = false;
  if (done) return;
  done = true;
  register_menu_scenes();
  register_play_scene();
  register_play_behaviours();
}
