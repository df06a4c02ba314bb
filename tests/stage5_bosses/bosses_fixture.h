// The stage-5 bosses made as the stage script makes them (the stage as their target and
// link), in the stage-kinds play, with what their tests read: the parts of a kind, the
// enemy bullets (cleared each frame so that the pool never fills) and the frames to a mode.
#pragma once

#include <vector>

#include "../support/stage1_fixture.h"

class stage5_boss_fixture : public stage1_fixture {
 protected:
  object_main* make_enemy(int spc) {
    object_main* e = play.create_main(ENEMY, spc);
    EXPECT_NE(e, nullptr);
    e->target = stage;
    e->link0 = stage;
    return e;
  }
  std::vector<object_main*> all(int spc) {
    std::vector<object_main*> v;
    for (object_main& o : play.enemy_pool)
      if (o.STATE != EMPTY && o.SPC == spc) v.push_back(&o);
    return v;
  }
  // Frames until the body's MODE is `mode` or it is gone (bullets cleared each frame); -1
  // past the limit.
  int run_until_mode(object_main* e, int mode, int limit) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      clear_bullets();
      if (e->MODE == mode || e->STATE != LIVE) return i;
    }
    return -1;
  }
};
