/*
 * Tests the shared run loop of game_menu through probe_menu, a screen that counts its init and
 * update calls and records the alpha seen by each update and each draw. The fixture's frame()
 * steps one loop frame and run() drives a whole screen to its end. The tests pin the eight-frame
 * fade-in, the ten-frame fade-out, the close flag, cursor wrapping, the input latch, auto-repeat,
 * the entry objects' state cycle, and how list text files fill rows. The probe's settings
 * (fade_at, close_at, repeat_limit, reset_counter) are set before the loop runs and are compared
 * with the running count of update calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/object_menu.h"
#include "../support/menu_fixture.h"

namespace {

// A screen that records what the loop does with it and follows the shared cursor rule.
class probe_menu : public game_menu {
 public:
  // Three rows, so the wrapping cases run over rows 0 to 2. inits lets a test check that run()
  // calls init once by itself.
  void init() override {
    item_count = 3;
    inits += 1;
  }
  // The input word is read first, and the cursor moves only while input_latch is 0. Auto-repeat
  // runs only when repeat_limit was set to zero or more. fade_at and close_at are compared with
  // the count that includes this update, so fade_at = 3 starts the fade-out on the third update.
  void update() override {
    updates += 1;
    update_alpha.push_back(alpha);
    input_word = loop().read_input_word();
    if (input_latch == 0) move_cursor_wrapping();
    if (repeat_limit >= 0) auto_repeat(repeat_limit);
    release_latch();
    if (updates == fade_at) {
      fade_state = 2;
      // Zeroing frame_counter gives the fade-out its full run. With reset_counter false, a counter
      // set later can end the loop at once, which FadeOutWithALateFrameCounterLeavesAtOnce relies
      // on.
      if (reset_counter) frame_counter = 0;
    }
    if (updates == close_at) close_flag = 1;
  }
  // One entry per drawn frame, so the size of draw_alpha counts the frames that reached the draw
  // step.
  void draw() override { draw_alpha.push_back(alpha); }

  int inits = 0;
  int updates = 0;
  // -1 never equals updates, which starts counting at 1, so by default the probe neither fades out
  // nor closes.
  int fade_at = -1;
  bool reset_counter = true;
  int close_at = -1;
  // Below zero, auto_repeat is never called.
  int repeat_limit = -1;
  std::vector<float> update_alpha;
  std::vector<float> draw_alpha;
};

using MenuRunLoop = menu_fixture;

// During the eight fade-in frames alpha climbs 0.125, 0.25 and so on up to 1.0, and update is not
// called. The ninth frame is the first update; it sees alpha already at 1 while fade_state is
// still 1.
TEST_F(MenuRunLoop, FadesInOverEightFramesAndUpdatesFromTheNinth) {
  probe_menu m;
  m.context = &loop();
  m.init();
  for (int i = 1; i <= 9; ++i) frame(m);
  ASSERT_EQ(m.draw_alpha.size(), 9u);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(m.draw_alpha[static_cast<size_t>(i)], 0.125f * (i + 1));
  ASSERT_EQ(m.updates, 1);
  EXPECT_EQ(m.update_alpha[0], 1.0f);
  EXPECT_EQ(m.fade_state, 1);
  EXPECT_EQ(m.frame_counter, 0);
}

// run() calls init itself and returns result after starting it from 0, so the 77 set here must not
// come back.
TEST_F(MenuRunLoop, FadeOutShowsTenFramesThenReturnsWithoutDrawing) {
  probe_menu m;
  m.context = &loop();
  m.fade_at = 3;
  m.result = 77;  // run() starts from 0
  EXPECT_EQ(m.run(), 0);
  EXPECT_EQ(m.inits, 1);
  // 8 fade-in frames, 3 updated frames (the third already fading), then 9 more.
  ASSERT_EQ(m.draw_alpha.size(), 8u + 3u + 9u);
  // The last ten draws are the fade-out. The third update sets fade_state 2, and that same frame
  // already draws 0.875. Each later frame drops 0.125 until alpha reaches 0, and the last two
  // frames draw 0.
  const std::vector<float> tail(m.draw_alpha.end() - 10, m.draw_alpha.end());
  const float expected[10] = {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(tail[static_cast<size_t>(i)], expected[i]) << i;
  EXPECT_EQ(m.updates, 3);
}

// The fade-out starts at update 2 and frame_counter is then forced to 12. The next frame returns
// false and draws nothing, so the rest of the fade is skipped.
TEST_F(MenuRunLoop, FadeOutWithALateFrameCounterLeavesAtOnce) {
  probe_menu m;
  m.context = &loop();
  m.fade_at = 2;
  m.reset_counter = false;
  m.init();
  for (int i = 0; i < 9; ++i) frame(m);
  m.frame_counter = 12;
  const size_t drawn = m.draw_alpha.size();
  EXPECT_FALSE(frame(m));
  EXPECT_EQ(m.draw_alpha.size(), drawn);
}

// close_flag set on the second update ends run() after that frame's draw. That gives 8 fade-in
// draws plus 2, and the last draw is still at full alpha.
TEST_F(MenuRunLoop, CloseFlagFinishesTheFrameWithoutFade) {
  probe_menu m;
  m.context = &loop();
  m.close_at = 2;
  m.run();
  EXPECT_EQ(m.updates, 2);
  ASSERT_EQ(m.draw_alpha.size(), 10u);
  EXPECT_EQ(m.draw_alpha.back(), 1.0f);
}

struct cursor_case {
  const char* name;
  int start;
  std::vector<int> keys;
  int expected;
};

TEST_F(MenuRunLoop, CursorWrapsAtBothEnds) {
  namespace k = pf::key;
  const cursor_case cases[] = {
      {"down", 0, {k::DOWN}, 1},
      {"down from the last row", 2, {k::DOWN}, 0},
      {"up from the first row", 0, {k::UP}, 2},
      {"down and up together", 1, {k::DOWN, k::UP}, 1},
      {"menu keys do not move", 1, {k::Z, k::X}, 1},
  };
  // Each case opens a fresh probe and lets one frame release the latch before the keys are held
  // through run_frame. Down and up held together cancel out, and Z and X leave the cursor where it
  // is.
  for (const cursor_case& c : cases) {
    SCOPED_TRACE(c.name);
    probe_menu m;
    open(m);
    frame(m);
    m.cursor = c.start;
    hold({});
    for (int key : c.keys) pf::inject_key(key, true);
    m.run_frame();
    pf::clear_injected();
    EXPECT_EQ(m.cursor, c.expected);
  }
}

// Holding DOWN for 20 frames moves only one row, because the move latches and the latch clears
// only when no latch key is held. Holding Z keeps it latched, so the next DOWN does nothing. One
// empty frame releases it, and DOWN moves again.
TEST_F(MenuRunLoop, HeldKeyMovesOnceUntilEveryLatchKeyIsReleased) {
  probe_menu m;
  open(m);
  m.item_count = 100;
  frame(m);  // a screen starts latched
  for (int i = 0; i < 20; ++i) frame(m, {pf::key::DOWN});
  EXPECT_EQ(m.cursor, 1);
  // Z is also play action 0: the latch stays while it is held.
  frame(m, {pf::key::Z});
  frame(m, {pf::key::DOWN});
  EXPECT_EQ(m.cursor, 1);
  frame(m);
  frame(m, {pf::key::DOWN});
  EXPECT_EQ(m.cursor, 2);
}

// With repeat_limit 10, the first held frame moves and the next ten wait. From the twelfth held
// frame on, the cursor steps every frame. Releasing the key resets repeat_count to 0.
TEST_F(MenuRunLoop, AutoRepeatMovesEveryFrameFromTheTwelfthHeldFrame) {
  probe_menu m;
  open(m);
  m.item_count = 100;
  m.repeat_limit = 10;
  frame(m);
  std::vector<int> cursor_after;
  for (int i = 1; i <= 14; ++i) {
    frame(m, {pf::key::DOWN});
    cursor_after.push_back(m.cursor);
  }
  // Frame 1 moves; frames 2..11 wait; from frame 12 on every frame moves.
  const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4};
  EXPECT_EQ(cursor_after, expected);
  frame(m);
  EXPECT_EQ(m.repeat_count, 0);
}

// An entry starts in SET with KIND_MENU. The first tick_items turns it GRAVE, and it stays GRAVE
// through the sixth tick. The seventh tick empties it, yet its name and text are kept. An entry
// added by resize reaches GRAVE on its own first tick.
TEST_F(MenuRunLoop, EntryObjectsRetireAfterSevenUpdatesAndKeepTheirStrings) {
  probe_menu m;
  m.context = &loop();
  m.entries.resize(2);
  m.entries[0].name = "START";
  m.entries[0].text = "comment";
  EXPECT_EQ(m.entries[0].STATE, SET);
  EXPECT_EQ(m.entries[0].object_kind, KIND_MENU);
  m.tick_items();
  EXPECT_EQ(m.entries[0].STATE, GRAVE);
  for (int i = 2; i <= 6; ++i) m.tick_items();
  EXPECT_EQ(m.entries[0].STATE, GRAVE);
  // Grown while the screen runs: the new entry starts in SET.
  m.entries.resize(3);
  m.tick_items();
  EXPECT_EQ(m.entries[0].STATE, EMPTY);
  EXPECT_EQ(m.entries[2].STATE, GRAVE);
  EXPECT_EQ(m.entries[0].name, "START");
  EXPECT_EQ(m.entries[0].text, "comment");
}

// Zero-size and oversized off-screen rectangles must draw without fault. A game_menu with no
// context must return without drawing anything.
TEST_F(MenuRunLoop, FrameDrawsDegenerateRectanglesWithoutFault) {
  probe_menu m;
  m.context = &loop();
  m.alpha = 1.0f;
  m.draw_frame(100, 100, 0, 0);
  m.draw_frame(-50, -50, 2000, 1000);
  game_menu bare;  // no context: nothing to draw with
  bare.draw_frame(0, 0, 10, 10);
}

// ---- list files ----

using ListFile = menu_fixture;

// Comment lines and empty lines are skipped and the CR of a CR LF ending is trimmed. An EOF line
// stops the reading, so text after it is ignored. Rows beyond the lines read keep their old text.
TEST_F(ListFile, TextLinesFillRowsInOrder) {
  write_text("lang/jpn/list_probe.txt",
             "// comment\n\nfirst\r\nsecond\nEOF\nafter the end\n");
  probe_menu m;
  m.context = &loop();
  m.rows.resize(3);
  m.rows[2].text = "kept";
  m.load_list_text("list_probe.txt");
  EXPECT_EQ(m.rows[0].text, "first");
  EXPECT_EQ(m.rows[1].text, "second");
  EXPECT_EQ(m.rows[2].text, "kept");
}

// Matching is exact. Only a line that is exactly EOF ends the file, and only a line starting with
// // is a comment. "EOF " with a trailing space, a lone slash and an indented // are all kept as
// rows, while //x is skipped.
TEST_F(ListFile, MarkersAndSlashesAreMatchedExactly) {
  write_text("lang/jpn/list_probe.txt", "EOF \n/\n  // indented\n//x\nlast\n");
  probe_menu m;
  m.context = &loop();
  m.rows.resize(5);
  m.load_list_text("list_probe.txt");
  EXPECT_EQ(m.rows[0].text, "EOF ");
  EXPECT_EQ(m.rows[1].text, "/");
  EXPECT_EQ(m.rows[2].text, "  // indented");
  EXPECT_EQ(m.rows[3].text, "last");
}

// A 1500-byte line fills two rows, 1023 bytes and then 477, before the next line takes the third
// row.
TEST_F(ListFile, LongLinesComeInPiecesOf1023Bytes) {
  write_text("lang/jpn/list_probe.txt", std::string(1500, 'w') + "\nnext\n");
  probe_menu m;
  m.context = &loop();
  m.rows.resize(3);
  m.load_list_text("list_probe.txt");
  EXPECT_EQ(m.rows[0].text.size(), 1023u);
  EXPECT_EQ(m.rows[1].text.size(), 477u);
  EXPECT_EQ(m.rows[2].text, "next");
}

// A missing file leaves the rows untouched. An empty rows vector stays empty even when the file
// exists.
TEST_F(ListFile, MissingFileOrNoRowsLeavesTheRowsAlone) {
  probe_menu m;
  m.context = &loop();
  m.rows.resize(2);
  m.rows[0].text = "old";
  m.load_list_text("no_such_list.txt");
  EXPECT_EQ(m.rows[0].text, "old");
  m.rows.clear();
  m.load_list_text("list_title.txt");
  EXPECT_TRUE(m.rows.empty());
}

// For both languages, each list file is read into as many rows as its screen allocates. The first
// `needed` rows, the ones the screen shows, must all be filled.
TEST_F(ListFile, GeneratedListsFeedEveryRowTheScreensShow) {
  struct list_need {
    const char* file;
    size_t rows;
    size_t needed;
  };
  const list_need needs[] = {{"list_title.txt", 13, 10},
                             {"list_game_mode.txt", 12, 7},
                             {"list_select_stage.txt", 12, 9},
                             {"list_character.txt", 16, 5}};
  for (const char* lang : {"jpn", "eng"}) {
    loop().language = lang;
    for (const list_need& n : needs) {
      SCOPED_TRACE(std::string(lang) + " " + n.file);
      probe_menu m;
      m.context = &loop();
      m.rows.resize(n.rows);
      m.load_list_text(n.file);
      for (size_t i = 0; i < n.needed; ++i) EXPECT_FALSE(m.rows[i].text.empty()) << i;
    }
  }
}

}  // namespace
