#include "enemies/stage1_enemies.h"
#include "enemies/stage3_enemies.h"
#include "enemies/stage6_enemies.h"
#include "enemies/lastboss.h"
#include "enemies/uncreated_kinds.h"
#include "enemies/stage6_bosses.h"

void register_select_target();
void register_tutorial_enemies();

void register_stage_enemies() {
  register_stage0_formations();
  register_stage0_gunships();
  register_stage0_ground();
  register_stage1_ships();
  register_stage1_midboss();
  register_stage1_boss();
  register_stage2_ground();
  register_stage2_midboss();
  register_stage2_boss();
  register_stage2_legs();
  register_stage3_rotorcraft();
  register_stage3_craft();
  register_stage3_midboss();
  register_stage4_fixtures();
  register_stage4_midboss();
  register_stage4_boss();
  register_stage4_small();
  register_stage4_steered();
  register_stage4_segmented();
  register_stage5_small();
  register_stage5_craft();
  register_stage5_midboss();
  register_distant_view();
  register_stage5b_missile();
  register_stage5_midboss2();
  register_stage5_midboss3();
  register_stage5_boss();
  register_stage5_boss_skeleton();
  register_stage5_boss_arms();
  register_stage6_walker();
  register_stage6_carrier();
  register_stage6_floor();
  register_stage6_lastboss();
  register_stage6_lastboss_parts();
  register_stage6_boss1();
  register_stage6_boss1_floor();
  register_stage6_boss2();
  register_select_target();
  register_tutorial_enemies();
  register_uncreated_kinds();
}
