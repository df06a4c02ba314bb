// Stage 5's registration: every family of this folder.
#include "enemies/stage5/stage5_enemies.h"

void register_stage5_enemies() {
  register_stage5_small();
  register_stage5_craft();
  register_stage5_midboss();
  register_stage5_midboss2();
  register_stage5_midboss3();
  register_stage5_boss();
  register_stage5_boss_skeleton();
  register_stage5_boss_arms();
  register_stage5_missile();
}
