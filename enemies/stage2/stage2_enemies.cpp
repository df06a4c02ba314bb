// Stage 2's registration: every family of this folder.
#include "enemies/stage2/stage2_enemies.h"

void register_stage2_enemies() {
  register_stage2_ground();
  register_stage2_midboss();
  register_stage2_boss();
  register_stage2_legs();
}
