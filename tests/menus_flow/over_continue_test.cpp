#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/result_table_rows.h"
#include "../support/result_table_shown.h"
#include "core/random.h"
#include "menus/game_over.h"
#include "menus/menu_continue.h"
#include "flow_fixture.h"

namespace {

using namespace keys2;

class OverContinue : public menu_fixture {};

TEST(GameOverHandOver, FollowsModeAndEnding) {
  struct hand_over_case {
    int mode, ending, scene;
  };
  const hand_over_case cases[] = {
      {2, 0, 12}, {3, 0, 12}, {6, 0, 12}, {7, 0, 12}, {8, 0, 12},
      {0, 0, 0},  {4, 0, 11},  // tutorial and MHN Hard never continue
      {2, 1, 0},  {6, 1, 0},  {0, 1, 0}, {3, 1, 11}, {4, 1, 11}, {7, 1, 11},
  };
  for (const hand_over_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " ending " << c.ending);
    EXPECT_EQ(game_over_next_scene(c.mode, c.ending), c.scene);
  }
}

TEST_F(OverContinue, GameOverPressLeavesAndEmptiesTheMusic) {
  loop().game_mode = 3;
  next_scene = SCENE_GAME_OVER;
  return_scene = 77;
  game_over m;
  open(m);
  EXPECT_GE(loop().music.handle, 0);
  EXPECT_EQ(loop().music.file_name, "sound\\ogg_over.ogg");
  frame(m, {OK});  // latch still set from the start: nothing happens
  EXPECT_EQ(m.fade_state, 1);
  frame(m);
  frame(m, {OK});
  EXPECT_EQ(m.fade_state, 2);
  EXPECT_EQ(next_scene, SCENE_CONTINUE);
  EXPECT_EQ(return_scene, 77);
  EXPECT_EQ(loop().music.handle, -1);
  EXPECT_TRUE(loop().music.file_name.empty());
}

TEST_F(OverContinue, GameOverTimesOutOnlyOnceTheKeysAreReleased) {
  loop().game_mode = 4;
  game_over m;
  open(m);
  // A key held from the play keeps the latch past the time-out.
  for (int i = 0; i < 1300; ++i) frame(m, {LEFT});
  EXPECT_EQ(m.fade_state, 1);
  frame(m);  // released: the latch frees at the end of this frame
  EXPECT_EQ(m.fade_state, 1);
  frame(m);
  EXPECT_EQ(m.fade_state, 2);
  EXPECT_EQ(next_scene, SCENE_REPLAY_SAVE);
}

TEST_F(OverContinue, GameOverTimeOutInThe1202ndUpdate) {
  loop().game_mode = 2;
  game_over m;
  open(m);
  int updates = 0;
  do {
    frame(m);
    ++updates;
  } while (m.fade_state != 2 && updates < 2000);
  EXPECT_EQ(updates, 1202);
  EXPECT_EQ(next_scene, SCENE_CONTINUE);
}

// The game-over screen's result table has a line for every stage, the last among them, each
// in its own row of the table, which stands 8 pixels right of the list's corner.
TEST_F(OverContinue, GameOverShowsEveryStageOfTheResultTable) {
  game_loop& g = loop();
  g.game_mode = 2;
  g.current_result.reset();
  game_over m;
  open(m);
  EXPECT_EQ(result_table_shown::stages_shown(g.current_result, [&m] { m.draw(); }),
            result_table_shown::every_stage());
  EXPECT_EQ(result_table_rows::misplaced(g.current_result, m.list_x + 8, m.list_y, [&m] { m.draw(); }),
            std::vector<std::string>{});
}

struct yes_case {
  const char* run;
  int mode;
  int loop_number;  // the loop the run ended on
  int sel_loop;     // the loop it started on
  int mode_flag;
  int expected_section;
};

// YES restarts the stage where the run ended (and in Very Hard its section), counts the
// continue, and keeps the rest of the run: a player continuing on a later loop stays on it,
// with the enemies of that loop, and a hard run stays hard.
TEST_F(OverContinue, YesStartsAPlayAtTheStageReached) {
  const yes_case cases[] = {
      {"Very Hard", 2, 0, 0, 0, 2},
      {"Genocide Hard", 3, 0, 0, 0, 0},
      {"Extra Genocide on its second loop", 6, 1, 0, 0, 0},
      {"Extra Genocide on its last loop, started on the third", 6, 4, 2, 0, 0},
      // The game over sends MHN Hard on to the replay save, but the screen itself must not
      // be what drops the flag that hardens the enemies.
      {"MHN Hard", 4, 0, 0, 1, 0},
  };
  for (const yes_case& c : cases) {
    SCOPED_TRACE(c.run);
    game_loop& g = loop();
    g.game_mode = c.mode;
    g.loop_number = c.loop_number;
    g.sel_loop = c.sel_loop;
    g.mode_flag = c.mode_flag;
    g.character = 3;
    g.sel_rank = 40;
    g.continue_stage = 4;
    g.continue_section = 2;
    g.sel_stage = 1;
    g.sel_section = 0;
    g.continues_used = 1;
    next_scene = SCENE_CONTINUE;
    menu_continue m;
    open(m);
    frame(m);
    frame(m);
    frame(m);
    frame(m, {OK});
    EXPECT_EQ(next_scene, SCENE_GAME_MAIN) << "YES does not start a play";
    EXPECT_EQ(g.sel_stage, 4) << "YES does not restart the stage where the run ended";
    EXPECT_EQ(g.sel_section, c.expected_section) << "YES restarts the wrong section";
    EXPECT_EQ(g.continues_used, 2) << "YES does not count the continue";
    EXPECT_EQ(m.fade_state, 2);
    EXPECT_EQ(g.loop_number, c.loop_number) << "YES moved the run to another loop";
    EXPECT_EQ(g.sel_loop, c.sel_loop) << "YES changed the loop the run is recorded to start on";
    EXPECT_EQ(g.mode_flag, c.mode_flag) << "YES changed the game mode's hard flag";
    EXPECT_EQ(g.game_mode, c.mode) << "YES changed the game mode";
    EXPECT_EQ(g.character, 3) << "YES changed the character";
    EXPECT_EQ(g.sel_rank, 40) << "YES changed the rank the run started with";
  }
}

TEST_F(OverContinue, NoLeadsToTitleOrReplaySave) {
  const int cases[][2] = {{0, 0}, {2, 0}, {6, 0}, {3, 11}, {7, 11}, {8, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    loop().game_mode = c[0];
    loop().continues_used = 0;
    menu_continue m;
    open(m);
    frame(m);
    frame(m, {DOWN});
    frame(m);
    frame(m);
    frame(m);
    frame(m, {OK});
    EXPECT_EQ(next_scene, c[1]);
    EXPECT_EQ(loop().continues_used, 0);
  }
}

TEST_F(OverContinue, OkIgnoredInTheFirstThreeUpdatesAndAfterAMove) {
  loop().game_mode = 3;
  next_scene = SCENE_CONTINUE;
  menu_continue m;
  open(m);
  frame(m);           // 1st update: latch released
  frame(m, {OK});     // 2nd: countdown 1798, not below 1798
  EXPECT_EQ(m.fade_state, 1);
  frame(m);
  frame(m, {DOWN});   // move: countdown restarts
  frame(m);
  frame(m, {OK});     // two frames after the move: still ignored
  EXPECT_EQ(m.fade_state, 1);
  frame(m);
  frame(m, {OK});
  EXPECT_EQ(m.fade_state, 2);
  EXPECT_EQ(next_scene, SCENE_REPLAY_SAVE);  // NO in Genocide Hard
}

TEST_F(OverContinue, CountdownEndsInReplaySaveInEveryMode) {
  for (int mode : {2, 6, 3}) {
    SCOPED_TRACE(mode);
    loop().game_mode = mode;
    menu_continue m;
    open(m);
    int updates = 0;
    do {
      frame(m);
      ++updates;
    } while (m.fade_state != 2 && updates < 3000);
    EXPECT_EQ(updates, 1800);
    EXPECT_EQ(next_scene, SCENE_REPLAY_SAVE);
  }
}

TEST_F(OverContinue, HintsCycleWithinTheModeRange) {
  loop().game_mode = 2;
  rnd::srand(5);
  menu_continue m;
  open(m);
  EXPECT_EQ(m.hint_first, 0);
  EXPECT_EQ(m.hint_count, 4);
  const int start = m.hint_index;
  EXPECT_GE(start, 0);
  EXPECT_LT(start, 4);
  for (int i = 0; i < 300; ++i) frame(m, {DOWN});  // held: the cursor stays
  EXPECT_EQ(m.hint_index, (start + 1) % 4);
}

}  // namespace
