#include "enemies/stage1_enemies.h"

void register_select_target();

void register_stage_enemies() {
  register_stage0_formations();
  register_stage0_gunships();
  register_stage0_ground();
  register_stage1_ships();
  register_stage1_midboss();
  register_stage1_boss();
  register_stage4_midboss();
  register_stage4_boss();
  register_stage4_small();
  register_stage5_small();
  register_stage5_craft();
  register_stage5_midboss();
  register_distant_view();
  register_select_target();
}
