/*
 * Steps one frame of a screen that loops itself, updating it only while fade_state is 1.
 */
#include "menus/faded_screen.h"

#include "core/frame.h"
#include "core/game_menu.h"

bool faded_screen_frame(game_menu& screen, float step) {
  screen.fade_in_step(step);
  if (screen.fade_state == 1) {
    screen.frame_counter += 1;
    screen.update();
  }
  if (screen.fade_state == 2 && !screen.fade_out_step(step)) return false;
  screen.draw();
  frame_flip();
  return true;
}
