// Stage 4's registration: every family of this folder.
#include "enemies/stage4/stage4_enemies.h"

void register_stage4_enemies() {
  register_stage4_small();
  register_stage4_steered();
  register_stage4_segmented();
  register_stage4_midboss();
  register_stage4_boss();
}
