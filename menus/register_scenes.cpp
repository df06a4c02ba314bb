#include "core/game_loop.h"
#include "menus/menu_ending.h"
#include "menus/menu_pause.h"
#include "menus/register_menus.h"
#include "play/play_scene.h"
#include "play/register_behaviours.h"
#include "ranking/net_rank.h"

void install_play_hooks() {
  play_hooks.pause_menu = &run_pause_menu;
  play_hooks.ending = &run_ending;
  play_hooks.upload_result = &upload_play_result;
}

// Every scene and object behaviour the program has; an id without an entry is a fault, and
// the switcher goes on at the title.
void register_scenes() {
  static bool done = false;
  if (done) return;
  done = true;
  register_menu_scenes();
  register_play_scene();
  install_play_hooks();
  register_play_behaviours();
}
