/*
 * Tests the three screens that set up a run: the game mode select, the stage select and the
 * character select. Each is driven through the menu fixture with held and pressed keys, and the
 * tests check what it writes into the shared game_loop and into next_scene and return_scene.
 * Selects clears every result, the reached-section grid and the play counters before each test, so
 * a test sees only what achieve() or the test itself opens. ready() opens a screen and runs one
 * empty frame so the latch is released before the first key.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../support/menu_fixture.h"
#include "core/stage_count.h"
#include "menus/game_mode_select.h"
#include "menus/game_stage_select.h"
#include "menus/select_charactor.h"

namespace {

class Selects : public menu_fixture {
 protected:
  void SetUp() override {
    menu_fixture::SetUp();
    for (result_entry& r : loop().save_data.results) r.state = 0;
    loop().save_data.reached_grid = {};
    loop().save_data.play_counters.fill(0);
  }
  // Sets state 2 on each listed result; the ids index save_data.results directly.
  void achieve(std::initializer_list<int> ids) {
    for (int id : ids) loop().save_data.results[static_cast<size_t>(id)].state = 2;
  }
  // Opened with the latch released.
  void ready(game_menu& m) {
    open(m);
    frame(m);
  }
};

// ---- game mode select ----

struct mode_rows_case {
  const char* name;
  std::vector<int> achieved;
  std::vector<int> rows;
};

// Each case lists the row ids the screen shows for a set of achieved results. A new player sees
// ids 0 and 1, result 6 adds 4 and 6, and result 0 adds 2. Only the case with results 0, 6 and 7
// shows id 3. item_count must match the number of rows.
TEST_F(Selects, ModeListFollowsTheAchievements) {
  const mode_rows_case cases[] = {
      {"new player", {}, {0, 1}},
      {"easy cleared", {6}, {0, 1, 4, 6}},
      {"all three", {0, 6, 7}, {0, 1, 2, 3, 4, 6}},
      {"stage 1 only", {0}, {0, 1, 2}},
  };
  for (const mode_rows_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Results are cleared for each case, since achieve() only ever sets them.
    for (result_entry& r : loop().save_data.results) r.state = 0;
    for (int id : c.achieved) achieve({id});
    game_mode_select m;
    ready(m);
    EXPECT_EQ(m.row_ids, c.rows);
    EXPECT_EQ(m.item_count, static_cast<int>(c.rows.size()));
  }
}

// With results 0, 6 and 7 achieved there are six rows. Choosing them gives game_mode 0, 2, 3, 4, 6
// and 8 in order.
TEST_F(Selects, ModeChoiceWritesTheRunIntoTheLoop) {
  struct choice_case {
    int row;
    int mode;
    int character;
    int scene;
    int mode_flag;
  };
  const choice_case cases[] = {
      {0, 0, 1, SCENE_SELECT_TUTORIAL, 0}, {1, 2, 0, SCENE_PREPARE, 0},
      {2, 3, 9, SCENE_MAIN_SELECT, 0},     {3, 4, 9, SCENE_MAIN_SELECT, 1},
      {4, 6, 0, SCENE_PREPARE, 0},         {5, 8, 9, SCENE_MAIN_SELECT, 0},
  };
  achieve({0, 6, 7});
  for (const choice_case& c : cases) {
    SCOPED_TRACE(c.row);
    game_loop& g = loop();
    // Each case first leaves a previous run's values in the loop. Opening the select must reset
    // sel_rank to 16 and mode_flag to 0. The choice must then clear the continues, the replay
    // state, the input log and the first weapon slot, and set sc_stage to 9.
    next_scene = SCENE_MODE_SELECT;
    g.mode_flag = 1;  // left over from an earlier MHN Hard run
    g.sel_rank = 55;
    g.replay_playing = 1;
    g.input_pos = 500;
    g.input_log.put(10, 0xFF);
    g.continues_used = 2;
    g.save_data.weapon_slots[0] = 7;
    game_mode_select m;
    ready(m);
    EXPECT_EQ(g.sel_rank, 16);
    EXPECT_EQ(g.mode_flag, 0);
    // Row 0 goes to the tutorial select, rows 1 and 4 go to the pre-game menu, and the rest go to
    // the main select. Only row 3 sets mode_flag, and only rows 2, 3 and 5 set character 9.
    for (int i = 0; i < c.row; ++i) press(m, pf::key::DOWN);
    frame(m, {pf::key::Z});
    EXPECT_EQ(next_scene, c.scene);
    EXPECT_EQ(return_scene, SCENE_MODE_SELECT);
    EXPECT_EQ(g.game_mode, c.mode);
    EXPECT_EQ(g.character, c.character);
    EXPECT_EQ(g.mode_flag, c.mode_flag);
    EXPECT_EQ(g.sc_stage, 9);
    EXPECT_EQ(g.continues_used, 0);
    EXPECT_EQ(g.replay_playing, 0);
    EXPECT_EQ(g.input_pos, 0);
    EXPECT_EQ(g.input_log.at(10), 0);
    EXPECT_EQ(g.save_data.weapon_slots[0], 0);
    EXPECT_EQ(m.fade_state, 2);
  }
}

TEST_F(Selects, ModeSelectWrapsAndBacksOutToTheTitle) {
  game_mode_select m;
  ready(m);
  press(m, pf::key::DOWN);
  frame(m, {pf::key::DOWN});
  EXPECT_EQ(m.cursor, 0);
  frame(m);
  // X backs out to the title. The X frame is the first of the ten fade frames, so nine more frames
  // return true before frame() returns false.
  frame(m, {pf::key::X});
  EXPECT_EQ(next_scene, SCENE_TITLE);
  EXPECT_EQ(m.fade_state, 2);
  // The fade-out takes ten frames, then the loop ends.
  int frames = 0;
  while (frame(m)) ++frames;
  EXPECT_EQ(frames, 9);
}

// ---- stage select ----

TEST_F(Selects, StageSelectStartsOnlyFromOpenSections) {
  // Mode 2 has four sections per stage, and only stage 1 section 1 is reached, so the cursor opens
  // on stage 1. Z on the closed second section keeps fade_state 1 and hands over nothing. The open
  // section starts stage 1 with sc_stage 0 and no continues.
  game_loop& g = loop();
  g.game_mode = 2;
  g.save_data.reached_grid[2][1][0] = 1;
  next_scene = SCENE_STAGE_SELECT;
  {
    game_stage_select m;
    ready(m);
    EXPECT_EQ(m.cursor, 1);
    EXPECT_EQ(m.section_count, 4);
    press(m, pf::key::RIGHT);
    EXPECT_EQ(m.column, 1);
    frame(m, {pf::key::Z});  // closed: nothing, silently
    EXPECT_EQ(m.fade_state, 1);
    press(m, pf::key::LEFT);
    frame(m, {pf::key::Z});
    EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
    EXPECT_EQ(g.sel_stage, 1);
    EXPECT_EQ(g.sel_section, 0);
    EXPECT_EQ(g.continues_used, 0);
    EXPECT_EQ(g.sc_stage, 0);
    EXPECT_EQ(m.fade_state, 2);
  }
  // Debug mode opens every section; a later start counts as continued.
  g.debug_mode = 1;
  next_scene = SCENE_STAGE_SELECT;
  game_stage_select m;
  ready(m);
  // Two DOWN presses reach stage 3, and LEFT from column 0 wraps to column 3. A start past stage 1
  // sets continues_used to 1 and sc_stage to the stage before it, here 2 for stage 3.
  press(m, pf::key::DOWN);
  press(m, pf::key::DOWN);
  press(m, pf::key::LEFT);  // wraps to section 4
  EXPECT_EQ(m.column, 3);
  frame(m, {pf::key::Z});
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(g.sel_stage, 3);
  EXPECT_EQ(g.sel_section, 3);
  EXPECT_EQ(g.continues_used, 1);
  EXPECT_EQ(g.sc_stage, 2);
}

// Mode 8 adds a rank row below the last stage. Opening the screen alone sets
// reached_grid[8][STAGE_COUNT][3] to 1.
TEST_F(Selects, ScoreAttackRankRowAndOpenStages) {
  game_loop& g = loop();
  g.game_mode = 8;
  g.sel_rank = 16;
  game_stage_select m;
  ready(m);
  EXPECT_EQ(m.row_count, STAGE_COUNT + 2);
  EXPECT_EQ(g.save_data.reached_grid[8][STAGE_COUNT][3], 1);
  press(m, pf::key::UP);  // from stage 1 up to the rank row below the last stage
  EXPECT_EQ(m.cursor, STAGE_COUNT + 1);
  std::vector<int> rank;
  // Holding RIGHT on the rank row raises sel_rank from 16 to 17 on the first frame and keeps it
  // there for thirty more frames. After that it rises one a frame and stops at 100.
  for (int i = 0; i < 34; ++i) {
    frame(m, {pf::key::RIGHT});
    rank.push_back(g.sel_rank);
  }
  EXPECT_EQ(rank[0], 17);
  EXPECT_EQ(rank[30], 17);  // thirty more held frames
  EXPECT_EQ(rank[31], 18);  // then one a frame
  EXPECT_EQ(rank[33], 20);
  for (int i = 0; i < 100; ++i) frame(m, {pf::key::RIGHT});
  EXPECT_EQ(g.sel_rank, 100);
  frame(m);
  press(m, pf::key::DOWN);  // wraps to stage 1
  EXPECT_EQ(m.cursor, 1);
  // Stage 2, column 1 starts without debug_mode in this mode, giving sel_stage 2, sel_section 1,
  // sc_stage 1 and continues_used 1.
  press(m, pf::key::DOWN);
  press(m, pf::key::RIGHT);
  frame(m, {pf::key::Z});
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(g.sel_stage, 2);
  EXPECT_EQ(g.sel_section, 1);
  EXPECT_EQ(g.sc_stage, 1);
  EXPECT_EQ(g.continues_used, 1);
}

// In mode 6 the reached grid is indexed by 9 plus the loop, and the screen has a single section.
// RIGHT switches pick_mode to 2, and there UP and DOWN change sel_loop and loop_number instead of
// the row. LEFT returns to row picking with the cursor still on stage 1.
TEST_F(Selects, ExtraGenocidePicksTheLoop) {
  game_loop& g = loop();
  g.game_mode = 6;
  g.sel_loop = 0;
  g.save_data.reached_grid[9 + 1][1][0] = 1;  // stage 1 opened in loop 2
  game_stage_select m;
  ready(m);
  EXPECT_EQ(m.section_count, 1);
  frame(m, {pf::key::Z});  // closed in loop 1
  EXPECT_EQ(m.fade_state, 1);
  frame(m);
  press(m, pf::key::RIGHT);
  EXPECT_EQ(m.pick_mode, 2);
  EXPECT_EQ(m.column, 0);
  press(m, pf::key::DOWN);
  EXPECT_EQ(g.sel_loop, 1);
  EXPECT_EQ(g.loop_number, 1);
  // sel_loop stops at 4 rather than wrapping: six more DOWNs from 1 leave it at 4, and three UPs
  // bring it back to 1.
  for (int i = 0; i < 6; ++i) press(m, pf::key::DOWN);
  EXPECT_EQ(g.sel_loop, 4);
  for (int i = 0; i < 3; ++i) press(m, pf::key::UP);
  EXPECT_EQ(g.sel_loop, 1);
  press(m, pf::key::LEFT);
  EXPECT_EQ(m.pick_mode, 0);
  EXPECT_EQ(m.cursor, 1);
  frame(m, {pf::key::Z});
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(g.sel_stage, 1);
  EXPECT_EQ(g.continues_used, 0);
}

// In every mode with a stage select the cursor runs down through every stage row (and the
// score attack's rank row below them), wraps to stage 1 after the last, runs up the same rows
// the other way, and the last stage's row starts the last stage.
TEST_F(Selects, StageSelectCursorReachesEveryRowAndWrapsAfterTheLast) {
  struct rows_case {
    int mode;
    int last_row;
  };
  const rows_case cases[] = {
      {2, STAGE_COUNT}, {3, STAGE_COUNT}, {4, STAGE_COUNT}, {6, STAGE_COUNT},
      {8, STAGE_COUNT + 1},  // the rank row
  };
  game_loop& g = loop();
  g.debug_mode = 1;  // every section open, so that any row may start
  for (const rows_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    g.game_mode = c.mode;
    g.sel_loop = 0;
    next_scene = SCENE_STAGE_SELECT;
    game_stage_select m;
    ready(m);
    ASSERT_EQ(m.cursor, 1);
    // want_down is rows 2 up to last_row followed by 1, the wrap. want_up starts at last_row,
    // because UP from row 1 first wraps to the last row.
    std::vector<int> down_rows, up_rows, want_down, want_up;
    for (int row = 2; row <= c.last_row; ++row) want_down.push_back(row);
    want_down.push_back(1);
    for (int row = c.last_row; row >= 1; --row) want_up.push_back(row);
    for (size_t i = 0; i < want_down.size(); ++i) {
      press(m, pf::key::DOWN);
      down_rows.push_back(m.cursor);
    }
    for (size_t i = 0; i < want_up.size(); ++i) {
      press(m, pf::key::UP);
      up_rows.push_back(m.cursor);
    }
    EXPECT_EQ(down_rows, want_down);
    EXPECT_EQ(up_rows, want_up);
    for (int row = 1; row < STAGE_COUNT; ++row) press(m, pf::key::DOWN);
    EXPECT_EQ(m.cursor, STAGE_COUNT);
    if (m.cursor != STAGE_COUNT) continue;  // the other modes still tell their rows
    frame(m, {pf::key::Z});
    EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
    EXPECT_EQ(g.sel_stage, STAGE_COUNT);
    EXPECT_EQ(g.sc_stage, STAGE_COUNT - 1);
  }
}

// X sends modes 2 and 4 back to the pre-game menu, modes 3 and 8 to the character select, and
// modes 6 and 0 to the title. Every case records the stage select as return_scene.
TEST_F(Selects, StageSelectBackDependsOnTheMode) {
  const int cases[][2] = {{2, SCENE_PREPARE},          {4, SCENE_PREPARE},
                          {3, SCENE_SELECT_CHARACTER}, {8, SCENE_SELECT_CHARACTER},
                          {6, SCENE_TITLE},            {0, SCENE_TITLE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    loop().game_mode = c[0];
    next_scene = SCENE_STAGE_SELECT;
    return_scene = 0;
    game_stage_select m;
    ready(m);
    frame(m, {pf::key::X});
    EXPECT_EQ(next_scene, c[1]);
    EXPECT_EQ(return_scene, SCENE_STAGE_SELECT);
  }
}

// Mode 7 has no sections, so RIGHT leaves column 0 and only DOWN moves, from stage 1 to stage 2.
TEST_F(Selects, StageSelectWithoutSectionsMovesRowsOnly) {
  loop().game_mode = 7;
  game_stage_select m;
  ready(m);
  EXPECT_EQ(m.section_count, 0);
  press(m, pf::key::RIGHT);
  press(m, pf::key::DOWN);
  EXPECT_EQ(m.column, 0);
  EXPECT_EQ(m.cursor, 2);
}

// ---- character select ----

TEST_F(Selects, NewPlayerSeesOnlyTheFirstCharacter) {
  // With nothing achieved only one character row shows. Opening the screen sets character to 9
  // whatever it held before, and the wrapping cursor stays on row 0. The row's text must carry no
  // tab.
  select_charactor m;
  loop().character = 3;
  ready(m);
  EXPECT_EQ(loop().character, 9);
  EXPECT_EQ(m.item_count, 1);
  press(m, pf::key::DOWN);
  press(m, pf::key::UP);
  EXPECT_EQ(m.cursor, 0);
  EXPECT_EQ(m.rows[0].label, "Anopheles");
  EXPECT_EQ(m.rows[0].text.find('\t'), std::string::npos);
}

// Results 1 and 2 add row ids 1 and 4 after id 0. The third row, id 4, sets character 5, and in
// mode 3 the choice hands over to the stage select.
TEST_F(Selects, CharacterChoiceLeadsToTheStageSelect) {
  achieve({1, 2});
  loop().game_mode = 3;
  next_scene = SCENE_SELECT_CHARACTER;
  select_charactor m;
  ready(m);
  const std::vector<int> rows = {0, 1, 4};
  EXPECT_EQ(m.row_ids, rows);
  press(m, pf::key::DOWN);
  press(m, pf::key::DOWN);
  frame(m, {pf::key::Z});
  EXPECT_EQ(loop().character, 5);
  EXPECT_EQ(next_scene, SCENE_STAGE_SELECT);
  EXPECT_EQ(return_scene, SCENE_SELECT_CHARACTER);
}

TEST_F(Selects, CharacterChoiceInMhnHardStartsThePlay) {
  loop().save_data.play_counters[3] = 1;
  loop().game_mode = 4;
  loop().continues_used = 1;
  select_charactor m;
  ready(m);
  EXPECT_EQ(m.item_count, 2);  // an hour of play brings Mansonia
  // With two rows, UP from row 0 wraps to the second row, which sets character 4. In mode 4 the
  // choice starts stage 1 section 0 directly and clears continues_used.
  press(m, pf::key::UP);
  frame(m, {pf::key::Z});
  EXPECT_EQ(loop().character, 4);
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(loop().sel_stage, 1);
  EXPECT_EQ(loop().sel_section, 0);
  EXPECT_EQ(loop().continues_used, 0);
}

// X backs out to the mode select and starts the fade-out.
TEST_F(Selects, CharacterSelectBacksOutToTheModeSelect) {
  select_charactor m;
  ready(m);
  frame(m, {pf::key::X});
  EXPECT_EQ(next_scene, SCENE_MODE_SELECT);
  EXPECT_EQ(m.fade_state, 2);
}

}  // namespace
