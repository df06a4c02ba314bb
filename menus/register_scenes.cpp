#include "core/game_loop.h"
#include "menus/register_menus.h"
#include "play/play_scene.h"
#include "play/register_behaviours.h"

// Every scene and object behaviour the program has; an id without an entry is a fault, and
// the switcher goes on at the title.
void register_scenes() {
  static bool done = false;
  if (done) return;
  done = true;
  register_menu_scenes();
  register_play_scene();
  register_play_behaviours();
}
