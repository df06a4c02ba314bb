// A stage started (or continued) at its second map section fades its music back in from
// the low volume the start leaves it at.
#include <gtest/gtest.h>

#include <stdexcept>

#include "../support/script_run.h"
#include "platform/system.h"

namespace {

using second_section_start = script_run_fixture;

TEST_F(second_section_start, MusicFadesBackInDuringTheSecondMapSection) {
  struct start_case {
    int stage;
  };
  const start_case cases[] = {{1}, {2}, {3}};
  for (const start_case& c : cases) {
    play.destroy_pools();
    play.build_pools();
    play.cam().parent = &play;
    play.cam().STATE = LIVE;
    object_scene* s = create_stage_scene(play, c.stage, 2);
    ASSERT_NE(s, nullptr);
    play.update_all_objects();
    ASSERT_EQ(s->MODE, PHASE_SECOND_MAP) << c.stage;
    const float start = loop.music.volume;
    EXPECT_LT(start, 0.25f) << c.stage;
    for (int i = 0; i < 479 && s->MODE == PHASE_SECOND_MAP; ++i) play.update_all_objects();
    EXPECT_GE(loop.music.volume, 1.0f) << "stage " << c.stage;  // back to full
    for (int k = 0; k < 16; ++k) release_scene_sheet(*s, k);
  }
}

}  // namespace
