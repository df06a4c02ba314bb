/*
 * Runs each menu entry's fixed retirement; entries with a nonzero SPC never change state here.
 */
#include "core/object_menu.h"

object_menu::object_menu() { prepare(KIND_MENU, 0); }

void object_menu::update() {
  if (SPC != 0) return;
  if (STATE == SET) STATE = LIVE;
  if (STATE == LIVE) set_object_state(DEATH);
  if (STATE == DEATH) set_object_state(GRAVE);
  if (STATE == GRAVE) {
    CNT += 1;
    // CNT reaches 7 on the seventh update, counting the first.
    if (CNT > 6) set_object_state(EMPTY);
  }
}
