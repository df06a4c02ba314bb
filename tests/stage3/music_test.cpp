// A stage started (or continued) at its second map section fades its music back in from
// the low volume the start leaves it at.
#include <gtest/gtest.h>

#include <stdexcept>

#include "../support/stage_fixture.h"
#include "platform/system.h"

namespace {

struct program_exit : std::runtime_error {
  explicit program_exit(int) : std::runtime_error("exit") {}
};

class second_section_start : public stage_fixture {
 protected:
  static void SetUpTestSuite() {
    pf::set_program_dir(TEST_PROGRAM_DIR);
    pf::set_exit_hook([](int s) { throw program_exit(s); });
    ASSERT_TRUE(pf::init(pf::ScreenSetup{}));
  }
  static void TearDownTestSuite() {
    pf::shutdown();
    pf::set_exit_hook(nullptr);
  }
  void TearDown() override {
    stop_sound_clip(loop.music);
    play.destroy_pools();
    stage_fixture::TearDown();
  }
};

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
