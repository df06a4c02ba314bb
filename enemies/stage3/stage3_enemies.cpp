// Stage 3's registration: every family of this folder.
#include "enemies/stage3/stage3_enemies.h"

void register_stage3_enemies() {
  register_stage3_rotorcraft();
  register_stage3_craft();
  register_stage3_midboss();
  register_stage3_arena();
}
