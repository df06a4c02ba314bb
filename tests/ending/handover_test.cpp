// What follows a play that reached an ending: the roll of that ending, then the run
// recorded with its end code and the game over; and, in Extra Genocide before the fourth
// loop, the next round from stage 1 with the loop number raised instead of an ending.
#include <memory>

#include "../support/play_scene_fixture.h"
#include "core/frame.h"
#include "core/object_classes.h"
#include "play/stage.h"

namespace {

// Counts the frames shown while it is set and holds BACK from the `from`th on, so that a
// roll run inside the play's end ends early.
struct roll_keys {
  std::shared_ptr<int> shown = std::make_shared<int>(0);
  explicit roll_keys(int from) {
    auto count = shown;
    set_frame_hook([count, from] {
      *count += 1;
      pf::clear_injected();
      if (*count >= from) pf::inject_key(pf::key::X, true);
    });
  }
  ~roll_keys() {
    set_frame_hook(nullptr);
    pf::clear_injected();
  }
};

class EndingHandOver : public play_scene_fixture {};

TEST_F(EndingHandOver, AnEndingIsShownThenTheRunIsRecordedWithItsEndCode) {
  struct end_case {
    int ending_reached;
    int stage;
    int loop_number;
    bool roll;
    int end_stage;
  };
  const end_case cases[] = {
      {0, 6, 0, false, 6},   // no ending: the stage reached
      {1, 6, 0, true, 99},   // the last boss fell: 99
      {2, 6, 1, true, 12},   // the time ran out: the stage reached, with the loop
  };
  for (const end_case& c : cases) {
    loop().ending_reached = c.ending_reached;
    loop().loop_number = c.loop_number;
    game_main& p = new_play();
    play_frames(p, 3);
    p.stage = c.stage;
    next_scene = SCENE_GAME_MAIN;
    int shown = 0;
    {
      roll_keys keys(120);
      finish(p);
      shown = *keys.shown;
    }
    // BACK acts in the roll's 70th update; its fade-in, pause and fade-out add 106 frames.
    // Without a roll only the result's notices may show frames.
    EXPECT_EQ(shown >= 170, c.roll) << c.ending_reached << ": " << shown;
    EXPECT_LT(shown, 400) << c.ending_reached;
    EXPECT_EQ(next_scene, SCENE_GAME_OVER) << c.ending_reached;
    EXPECT_EQ(loop().current_result.end_stage, c.end_stage) << c.ending_reached;
    EXPECT_EQ(loop().save_data.play_counters[2], 1) << c.ending_reached;
    loop().save_data.play_counters[2] = 0;
  }
}

TEST_F(EndingHandOver, AReplayOrATutorialThatReachesAnEndingShowsItButRecordsNothing) {
  struct case_row {
    int mode;
    int replay;
  };
  for (const case_row c : {case_row{0, 0}, case_row{2, 1}}) {
    loop().game_mode = c.mode;
    loop().replay_playing = c.replay;
    loop().ending_reached = 1;
    game_main& p = new_play();
    play_frames(p, 3);
    next_scene = SCENE_GAME_MAIN;
    int shown = 0;
    {
      roll_keys keys(120);
      finish(p);
      shown = *keys.shown;
    }
    EXPECT_GE(shown, 170);
    EXPECT_EQ(next_scene, SCENE_TITLE);
    EXPECT_EQ(loop().save_data.play_counters[2], 0);
  }
}

// The stage-6 script's end: the ending or the next round. Its last steps run from the
// moment its ending counter is one short of the hand-over.
class EndingLoop : public play_scene_fixture {
 protected:
  // A play at stage 6, its script brought to the last frame before the hand-over.
  object_scene* stage6_at_hand_over(game_main& p) {
    loop().sel_stage = 6;
    p.set_up();
    p.draw_skip = 1;
    p.run_frame();
    object_scene* s = nullptr;
    for (object_scene& o : p.scene_pool)
      if (o.STATE != EMPTY && o.SPC == SCENE_STAGE_06) s = &o;
    if (s != nullptr) {
      s->MODE = 9;
      s->CNT = 0;
      s->FF6 = 539;
    }
    return s;
  }
  static object_scene* scene_of(game_main& p, int spc) {
    for (object_scene& o : p.scene_pool)
      if (o.STATE == LIVE && o.SPC == spc) return &o;
    return nullptr;
  }
};

TEST_F(EndingLoop, ExtraGenocideBeforeTheFourthLoopStartsStageOneAgainWithTheLoopRaised) {
  if (find_scene_script(SCENE_STAGE_06) == nullptr) GTEST_SKIP() << "no stage-6 script";
  for (const int loop_number : {0, 3}) {  // the first loop and the last before the fourth
    SCOPED_TRACE(testing::Message() << "loop " << loop_number);
    loop().game_mode = 6;
    loop().loop_number = loop_number;
    loop().ending_reached = 0;
    game_main& p = new_play();
    object_scene* s = stage6_at_hand_over(p);
    ASSERT_NE(s, nullptr);
    for (int f = 0; f < 10 && s->MODE != 99; ++f) p.run_frame();
    ASSERT_EQ(s->MODE, 99);
    EXPECT_EQ(loop().ending_reached, 0);
    EXPECT_EQ(p.close_flag, 0);
    for (int f = 0; f < 130 && scene_of(p, SCENE_STAGE_01) == nullptr; ++f) p.run_frame();
    ASSERT_NE(scene_of(p, SCENE_STAGE_01), nullptr);
    EXPECT_EQ(loop().loop_number, loop_number + 1);
    for (int f = 0; f < 5; ++f) p.run_frame();
    EXPECT_EQ(p.stage, 1);
    EXPECT_EQ(p.loop_number(), loop_number + 1);
    EXPECT_EQ(p.close_flag, 0);
    p.tear_down();
  }
}

TEST_F(EndingLoop, OtherModesAndTheFourthLoopEndThePlayWithTheEnding) {
  if (find_scene_script(SCENE_STAGE_06) == nullptr) GTEST_SKIP() << "no stage-6 script";
  struct mode_case {
    int mode;
    int loop_number;
  };
  // Genocide Hard has no next round, whatever loop number it carries.
  for (const mode_case c : {mode_case{2, 0}, mode_case{3, 3}, mode_case{6, 4}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", loop " << c.loop_number);
    loop().game_mode = c.mode;
    loop().loop_number = c.loop_number;
    loop().ending_reached = 0;
    game_main& p = new_play();
    object_scene* s = stage6_at_hand_over(p);
    ASSERT_NE(s, nullptr);
    for (int f = 0; f < 10 && p.close_flag == 0; ++f) p.run_frame();
    EXPECT_EQ(p.close_flag, 1) << c.mode;
    EXPECT_EQ(loop().ending_reached, 1) << c.mode;
    EXPECT_EQ(loop().loop_number, c.loop_number) << c.mode;
    next_scene = SCENE_GAME_MAIN;
    {
      roll_keys keys(120);
      p.tear_down();
      p.record_run();
    }
    EXPECT_EQ(next_scene, SCENE_GAME_OVER);
    EXPECT_EQ(loop().current_result.end_stage, 99);
  }
}

}  // namespace
