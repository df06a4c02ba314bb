// Stage 6's registration: every family of this folder.
#include "enemies/stage6/stage6_enemies.h"

void register_stage6_enemies() {
  register_stage6_walker();
  register_stage6_carrier();
  register_stage6_floor();
  register_stage6_boss1();
  register_stage6_boss1_floor();
  register_stage6_boss2();
  register_stage6_lastboss();
  register_stage6_lastboss_parts();
}
