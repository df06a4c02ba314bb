/*
 * Tests the title screen through the menu fixture. The tests cover which scene each of its eight
 * rows hands over to and whether the music stops, a late choice leaving without fade-out, EXIT
 * ending the program through program_exit with status 0, and the idle demo after 480 frames. They
 * also check how a demo file is validated and loaded into the loop, and the debug key sequence and
 * debug keys. Title's SetUp deletes data_02/demo_01.dat, so a test sees a demo only if it writes
 * one itself. demo_record builds a header that passes the checks, and each bad case changes one
 * field of it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/input_log.h"
#include "core/stage_count.h"
#include "../support/menu_fixture.h"
#include "menus/game_title.h"

namespace {

class Title : public menu_fixture {
 protected:
  void SetUp() override {
    menu_fixture::SetUp();
    remove_demo(1);
  }
  // Errors go into ec rather than throwing, so removing a file that is absent is no failure. Any n
  // other than 1 removes demo_02.dat.
  void remove_demo(int n) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(dir_) / "data_02" /
                                (n == 1 ? "demo_01.dat" : "demo_02.dat"),
                            ec);
  }
  // Opened, latch released, cursor moved down `rows` times.
  void ready(game_title& t, int rows) {
    // The ASSERT catches a press that did not land on the row, for instance one swallowed by the
    // latch.
    open(t);
    frame(t);
    for (int i = 0; i < rows; ++i) press(t, pf::key::DOWN);
    ASSERT_EQ(t.cursor, rows);
  }
  // As DemoFileSetsTheRunAsTheModeSelectWould checks, [0] becomes game_mode, [1] sc_stage, [3]
  // character, [5] sel_stage and [6] sel_section. Fields 17 to 20 become the weapon slots. The log
  // gets inputs at frames 1 and 323999.
  replay_record demo_record() {
    replay_record r;
    r.header[0] = 3;  // Genocide Hard
    r.header[1] = 9;
    r.header[3] = 2;
    r.header[5] = 4;
    r.header[6] = 1;
    r.header[17] = 0;
    r.header[18] = 6;
    r.header[19] = 12;
    r.header[20] = 18;
    r.input_log.put(1, 0x11);
    r.input_log.put(323999, 0x8);
    return r;
  }
};

struct handover_case {
  int row;
  const char* label;
  int scene;
  bool stops_music;
};

// Covers every row but EXIT. START and REPLAY stop the music, leaving handle -1, while the others
// keep it playing. REPLAY alone is checked for clearing continues_used and ending_reached. Each
// case sets return_scene to the title.
TEST_F(Title, EachRowHandsOverToItsScene) {
  const handover_case cases[] = {
      {0, "START", SCENE_MODE_SELECT, true},       {1, "UPGRADE", SCENE_SHOP_SELECT, false},
      {2, "REPLAY", SCENE_REPLAY_LOAD, true},      {3, "RANKING", SCENE_RANKING_LOCAL, false},
      {4, "WORLD RANKING", SCENE_RANKING_NET, false}, {5, "CONFIG", SCENE_CONFIG_SELECT, false},
      {6, "GAME DATA", SCENE_LOG, false},
  };
  for (const handover_case& c : cases) {
    SCOPED_TRACE(c.label);
    next_scene = SCENE_TITLE;
    return_scene = 99;
    loop().continues_used = 3;
    loop().ending_reached = 1;
    game_title t;
    ready(t, c.row);
    EXPECT_EQ(t.entries[static_cast<size_t>(c.row)].name, c.label);
    EXPECT_NE(loop().music.handle, -1);
    frame(t, {pf::key::Z});
    EXPECT_EQ(next_scene, c.scene);
    EXPECT_EQ(return_scene, SCENE_TITLE);
    EXPECT_EQ(t.fade_state, 2);
    EXPECT_EQ(loop().music.handle == -1, c.stops_music);
    if (c.row == 2) {
      EXPECT_EQ(loop().continues_used, 0);
      EXPECT_EQ(loop().ending_reached, 0);
    }
    stop_sound_clip(loop().music);
  }
}

// Once twenty idle frames have passed, the frame that chooses START already returns false, so no
// fade-out frames follow.
TEST_F(Title, LateChoiceLeavesWithoutFadeOut) {
  game_title t;
  ready(t, 0);
  for (int i = 0; i < 20; ++i) frame(t);
  EXPECT_FALSE(frame(t, {pf::key::Z}));
}

// EXIT throws program_exit instead of returning, so reaching FAIL means the frame came back.
TEST_F(Title, ExitEndsTheProgramWithStatusZero) {
  game_title t;
  ready(t, 7);
  EXPECT_EQ(t.entries[7].name, "EXIT");
  try {
    frame(t, {pf::key::Z});
    FAIL() << "EXIT returned";
  } catch (const program_exit& e) {
    EXPECT_EQ(e.status, 0);
  }
}

// UP on row 0 wraps to row 7, EXIT, whose comment text is the same as rows[9] of the list file.
TEST_F(Title, UpOnStartWrapsToExitWithItsComment) {
  game_title t;
  ready(t, 0);
  frame(t, {pf::key::UP});
  EXPECT_EQ(t.cursor, 7);
  EXPECT_EQ(t.entries[7].text, t.rows[9].text);
  EXPECT_FALSE(t.entries[7].text.empty());
}

// With no input, the 481st frame starts the demo. next_scene becomes the play, replay_playing and
// title_state become 1, the music stops and the fade-out begins.
TEST_F(Title, IdleStartsTheDemoAfter480Frames) {
  game_title t;
  open(t);
  loop().replay_playing = 0;
  for (int i = 0; i < 480; ++i) frame(t);
  EXPECT_EQ(next_scene, SCENE_TITLE);
  frame(t);
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(loop().replay_playing, 1);
  EXPECT_EQ(loop().input_pos, 0);
  EXPECT_EQ(loop().title_state, 1);
  EXPECT_EQ(t.fade_state, 2);
  EXPECT_EQ(t.frame_counter, 1);  // the demo always fades out over ten frames
  EXPECT_EQ(loop().music.handle, -1);
  // The missing file leaves the cleared record.
  EXPECT_EQ(loop().game_mode, 0);
  EXPECT_EQ(loop().sel_stage, 0);
}

// A held LEFT does not count as activity, so the demo starts on the same frame as with no input at
// all.
TEST_F(Title, AHeldDirectionDoesNotKeepTheTitleAwake) {
  game_title t;
  open(t);
  for (int i = 0; i < 480; ++i) frame(t, {pf::key::LEFT});
  EXPECT_EQ(next_scene, SCENE_TITLE);
  frame(t, {pf::key::LEFT});
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
}

// timer = 480 makes the next frame start the demo. Leftover mode_flag, loop_number, sel_rank and
// support levels are set first, so the test can show that the first three are reset and the
// equipment goes to playback_setup.
TEST_F(Title, DemoFileSetsTheRunAsTheModeSelectWould) {
  replay_record r = demo_record();
  write_file("data_02/demo_01.dat", r.to_bytes());
  loop().mode_flag = 1;
  loop().loop_number = 3;
  loop().sel_rank = 70;
  loop().save_data.support_levels.fill(1);
  game_title t;
  open(t);
  t.timer = 480;
  frame(t);
  ASSERT_EQ(next_scene, SCENE_GAME_MAIN);
  const game_loop& g = loop();
  EXPECT_EQ(g.game_mode, 3);
  EXPECT_EQ(g.sc_stage, 9);
  EXPECT_EQ(g.character, 2);
  EXPECT_EQ(g.sel_stage, 4);
  EXPECT_EQ(g.sel_section, 1);
  // The demo flies its record's equipment; the player's own is left as it was.
  ASSERT_TRUE(g.playback_setup.has_value());
  EXPECT_EQ(g.playback_setup->weapon_slots[1], 6);
  EXPECT_EQ(g.playback_setup->support_levels[0], 0);
  EXPECT_EQ(g.save_data.support_levels[0], 1);
  EXPECT_EQ(g.mode_flag, 0);
  EXPECT_EQ(g.loop_number, 0);
  EXPECT_EQ(g.sel_rank, 16);
  EXPECT_TRUE(g.input_log == r.input_log);
}

// Each case breaks one header field. The demo still starts, but the loop keeps the cleared record
// and an empty input log.
TEST_F(Title, DemoOutsideThePlayRangesIsTreatedAsMissing) {
  struct bad_case {
    const char* name;
    int index;
    int value;
  };
  const bad_case cases[] = {{"mode 5", 0, 5},
                            {"character 6", 3, 6},
                            {"stage past the last", 5, STAGE_COUNT + 1},
                            {"section 4", 6, 4},
                            {"slot 1024", 17, 1024},
                            {"score stage past the last", 1, STAGE_COUNT}};
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.name);
    replay_record r = demo_record();
    r.header[static_cast<size_t>(c.index)] = c.value;
    write_file("data_02/demo_01.dat", r.to_bytes());
    loop().title_state = 0;
    next_scene = SCENE_TITLE;
    game_title t;
    open(t);
    t.timer = 480;
    frame(t);
    EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
    EXPECT_EQ(loop().game_mode, 0);
    EXPECT_EQ(loop().sel_stage, 0);
    EXPECT_EQ(loop().input_log.at(1), 0);
  }
  // A short file is no record at all.
  write_file("data_02/demo_01.dat", std::vector<uint8_t>(100, 3));
  loop().title_state = 0;
  game_title t;
  open(t);
  t.timer = 480;
  frame(t);
  EXPECT_EQ(loop().game_mode, 0);
}

// Index 6 wraps back to demo_01, and the names use a backslash separator.
TEST_F(Title, DemosFollowEachOtherOneToSix) {
  EXPECT_EQ(game_title::demo_file_name(0), "data_02\\demo_01.dat");
  EXPECT_EQ(game_title::demo_file_name(5), "data_02\\demo_06.dat");
  EXPECT_EQ(game_title::demo_file_name(6), "data_02\\demo_01.dat");
}

// Entering DEBUG_SEQUENCE_KEYS with both LSHIFT and LCONTROL held brings debug_seq_step to 7.
// RETURN then sets debug_mode and resets the step. The sequence with LSHIFT alone leaves
// debug_mode as it is. A step held idle for 120 frames falls back to 0, while 119 frames keep it.
TEST_F(Title, DebugSequenceSwitchesDebugMode) {
  namespace k = pf::key;
  game_title t;
  open(t);
  frame(t);
  for (int key : DEBUG_SEQUENCE_KEYS) frame(t, {k::LSHIFT, k::LCONTROL, key});
  EXPECT_EQ(t.debug_seq_step, 7);
  frame(t, {k::LSHIFT, k::LCONTROL, k::RETURN});
  EXPECT_EQ(loop().debug_mode, 1);
  EXPECT_EQ(t.debug_seq_step, 0);

  // Without both modifiers, or slower than 120 frames, nothing changes.
  for (int key : DEBUG_SEQUENCE_KEYS) frame(t, {k::LSHIFT, key});
  frame(t, {k::LSHIFT, k::RETURN});
  EXPECT_EQ(loop().debug_mode, 1);
  frame(t, {k::LSHIFT, k::LCONTROL, DEBUG_SEQUENCE_KEYS[0]});
  EXPECT_EQ(t.debug_seq_step, 1);
  for (int i = 0; i < 119; ++i) frame(t);
  EXPECT_EQ(t.debug_seq_step, 1);
  frame(t);
  EXPECT_EQ(t.debug_seq_step, 0);
}

// F1 and F2 together do nothing until debug_mode is 1. Then reached_grid[2][3][3] is set, result
// 0's state is cleared, and its goal must be above -1.
TEST_F(Title, DebugKeysWorkOnlyInDebugMode) {
  namespace k = pf::key;
  save_data& s = loop().save_data;
  s.reached_grid = {};
  s.results[0].state = 2;
  game_title t;
  open(t);
  frame(t, {k::F1, k::F2});
  EXPECT_EQ(s.reached_grid[2][3][3], 0);
  EXPECT_EQ(s.results[0].state, 2);
  loop().debug_mode = 1;
  frame(t, {k::F1, k::F2});
  EXPECT_EQ(s.reached_grid[2][3][3], 1);
  EXPECT_EQ(s.results[0].state, 0);
  EXPECT_GT(s.results[0].goal + 1, 0);
}

}  // namespace
