// Stage 1's registration: every family of this folder.
#include "enemies/stage1/stage1_enemies.h"

void register_stage1_enemies() {
  register_stage1_formations();
  register_stage1_gunships();
  register_stage1_ground();
  register_stage1_ships();
  register_stage1_midboss();
  register_stage1_boss();
}
