// Every enemy kind's registration: each stage's families through the stage's own
// registration (enemies/stage<N>/stage<N>_enemies.cpp), then the kinds no stage owns.
#include "enemies/register_stage_enemies.h"

#include "enemies/stage1/stage1_enemies.h"
#include "enemies/stage2/stage2_enemies.h"
#include "enemies/stage3/stage3_enemies.h"
#include "enemies/stage4/stage4_enemies.h"
#include "enemies/stage5/stage5_enemies.h"
#include "enemies/stage6/stage6_enemies.h"
#include "enemies/tutorial/tutorial_enemies.h"
#include "enemies/idle_kinds.h"
#include "enemies/uncreated_kinds.h"

void register_distant_view();      // the distant-view tile of the stage backgrounds
void register_select_target();     // the character select's practice target

void register_stage_enemies() {
  register_stage1_enemies();
  register_stage2_enemies();
  register_stage3_enemies();
  register_stage4_enemies();
  register_stage5_enemies();
  register_stage6_enemies();
  register_distant_view();
  register_select_target();
  register_tutorial_enemies();
  register_uncreated_kinds();
  register_idle_kinds();
}
