// The game-data and medal windows in their host scene, and the manual opened from the pause
// menu in the middle of a play.
#include <gtest/gtest.h>

#include <cstring>

#include "core/object.h"
#include "core/random.h"
#include "core/stage_count.h"
#include "gamedata_fixture.h"
#include "menus/menu_pause.h"
#include "menus/menu_window.h"
#include "platform/graphics.h"
#include "play_state/game_main.h"

namespace {

using namespace gd;

// Stands in for the name entry: records when it ran and what the record held then.
struct name_entry_probe {
  static inline int runs = 0;
  static inline int launch_count_seen = -1;
};
class probe_name_input : public game_frame {
 public:
  int run() override {
    ++name_entry_probe::runs;
    name_entry_probe::launch_count_seen = context ? context->save_data.launch_count : -1;
    return 0;
  }
};

class DataWindow : public gamedata_fixture {
 protected:
  void SetUp() override {
    gamedata_fixture::SetUp();
    install_window_behaviour();
    install_game_data_windows();
    register_modal(modal_screen::name_input,
                   [](game_loop&) { return std::make_unique<probe_name_input>(); });
    name_entry_probe::runs = 0;
    name_entry_probe::launch_count_seen = -1;
    host.context = &loop();
    host.host_kind = WINDOW_GAME_DATA;
    ASSERT_EQ(host.add_window(0), 0);
  }
  object_window& data() { return host.windows[0]; }
  object_window& child() { return host.windows[1]; }
  // One frame of the host with these keys held.
  void step(std::initializer_list<int> keys = {}) {
    hold(keys);
    host.draw();
    host.update();
    pf::clear_injected();
  }
  // Until the data window takes keys: faded in, ten frames waited, the latch free.
  void ready() {
    for (int i = 0; i < 40 && !(data().STATE == LIVE && data().CNT > 11); ++i) step();
    ASSERT_EQ(data().STATE, LIVE);
    ASSERT_EQ(data().input_latch, 0);
  }
  void choose(int row) {
    data().cursor = row;
    step({OK});
  }
  menu_window host;
};

TEST_F(DataWindow, BackAndTheBackRowFadeOutToTheTitle) {
  for (bool by_row : {false, true}) {
    SCOPED_TRACE(by_row ? "Back row" : "back key");
    next_scene = SCENE_DATA_WINDOW;
    host.close_flag = 0;
    host.windows.assign(WINDOW_CAPACITY, object_window{});
    ASSERT_EQ(host.add_window(0), 0);
    ready();
    if (by_row) {
      step({UP});
      step();
      ASSERT_EQ(data().cursor, 4);
      step({OK});
    } else {
      step({BACK});
    }
    EXPECT_EQ(data().STATE, DEATH);
    int frames = 1;
    while (host.close_flag == 0 && frames < 30) {
      step();
      ++frames;
    }
    EXPECT_EQ(host.close_flag, 1);
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
    EXPECT_EQ(next_scene, SCENE_TITLE);
  }
}

TEST_F(DataWindow, ResultOpensTheMedalWindowWhichClosesOnOkOrBack) {
  for (int key : {OK, BACK}) {
    SCOPED_TRACE(key);
    host.windows.assign(WINDOW_CAPACITY, object_window{});
    ASSERT_EQ(host.add_window(0), 0);
    ready();
    rnd::srand(7);
    choose(1);
    ASSERT_NE(child().STATE, EMPTY);
    EXPECT_EQ(child().window_kind, WINDOW_MEDAL);
    EXPECT_EQ(data().focus, 0);
    EXPECT_EQ(child().title, "MEDAL");
    EXPECT_GE(child().X, 32.0f);
    EXPECT_LT(child().X, 160.0f);
    EXPECT_LT(child().Y, 96.0f);
    for (int i = 0; i < 60 && !(child().STATE == LIVE && child().CNT > 11); ++i) step();
    ASSERT_EQ(child().STATE, LIVE);
    ASSERT_NE(child().window_sheets[0], nullptr);
    step({key});
    EXPECT_EQ(child().STATE, DEATH);
    for (int i = 0; i < 20 && data().focus == 0; ++i) step();
    EXPECT_EQ(data().focus, 1);
    // Back with the focus: the data window waits ten frames before it takes keys again.
    step({DOWN});
    EXPECT_EQ(data().cursor, 1);
  }
  // Opening the medal window again loads no second copy of its pictures.
  int medal_sheets = 0;
  for (const sprite_sheet& s : host.sheets)
    if (s.in_use && s.path == cells::medal_sheet.path) ++medal_sheets;
  EXPECT_EQ(medal_sheets, 1);
}

// The medal window shows the Genocide Hard and MHN Hard boards beside Very Hard only for a
// player whose support item 7 stands in state 2 or 4; every other state shows Very Hard
// alone. Read back from the drawn window, board by board.
TEST_F(DataWindow, TheMedalWindowShowsThreeBoardsOnlyForSupportItemSevenInState2Or4) {
  seasoned_player();
  ready();
  rnd::srand(11);
  choose(1);
  for (int i = 0; i < 60 && !(child().STATE == LIVE && child().CNT > 11); ++i) step();
  ASSERT_EQ(child().STATE, LIVE);
  const int x = static_cast<int>(child().X), y = static_cast<int>(child().Y);
  // Board b's title and its column of marks.
  auto board_pixels = [&](int state7, int b) {
    loop().save_data.support_stock[7].state = state7;
    pf::clear_draw_screen();
    host.draw();
    return pf::read_pixels(x + 160 + 288 * b, y + 80, 280, 64 * 7 + 80);
  };
  const std::vector<uint32_t> lone[3] = {board_pixels(0, 0), board_pixels(0, 1), board_pixels(0, 2)};
  const std::vector<uint32_t> all[3] = {board_pixels(2, 0), board_pixels(2, 1), board_pixels(2, 2)};
  ASSERT_FALSE(lone[1].empty());
  EXPECT_EQ(lone[0], all[0]);
  EXPECT_NE(lone[1], all[1]);
  EXPECT_NE(lone[2], all[2]);
  EXPECT_NE(all[1], all[2]);  // each board its own title and marks
  for (int state7 : {-1, 0, 1, 2, 3, 4, 5, 6, 99}) {
    SCOPED_TRACE(state7);
    const bool three = state7 == 2 || state7 == 4;
    for (int b = 0; b < 3; ++b) EXPECT_EQ(board_pixels(state7, b), three ? all[b] : lone[b]) << "board " << b;
  }
}

// Each board shows the marks its own game mode earned: every mark of the three boards read
// back from the drawn window and compared with the lit or the unlit picture of its place.
TEST_F(DataWindow, EachMedalBoardShowsTheMarksOfItsOwnMode) {
  seasoned_player();
  save_data& sd = loop().save_data;
  sd.support_stock[7].state = 2;
  ready();
  rnd::srand(11);
  choose(1);
  for (int i = 0; i < 60 && !(child().STATE == LIVE && child().CNT > 11); ++i) step();
  ASSERT_EQ(child().STATE, LIVE);
  const int x = static_cast<int>(child().X), y = static_cast<int>(child().Y);
  // The 64 x 64 picture of mark k of board b, stage row s.
  auto marks = [&] {
    std::vector<std::vector<uint32_t>> out;
    pf::clear_draw_screen();
    host.draw();
    for (int b = 0; b < 3; ++b)
      for (int s = 0; s <= STAGE_COUNT; ++s)
        for (int k = 0; k < 4; ++k)
          out.push_back(pf::read_pixels(x + 192 + 288 * b + 64 * k - 32, y + 144 + 64 * s + 8 - 32,
                                        64, 64));
    return out;
  };
  auto fill = [&](int v) {
    for (int mode = 2; mode <= 4; ++mode)
      for (auto& row : sd.clear_grid[static_cast<size_t>(mode)]) row.fill(0);
    for (int mode = 2; mode <= 4; ++mode)
      for (int s = 1; s <= STAGE_COUNT; ++s) sd.clear_grid[static_cast<size_t>(mode)][static_cast<size_t>(s)][0] = v;
  };
  fill(15);
  const auto lit = marks();
  fill(0);
  const auto unlit = marks();
  ASSERT_NE(lit[0], unlit[0]);
  // Every row of every board is drawn, down to the last stage's.
  for (size_t i = 0; i < lit.size(); i += 4)
    EXPECT_NE(lit[i], unlit[i]) << "board " << i / 4 / (STAGE_COUNT + 1) << ", stage row "
                                << i / 4 % (STAGE_COUNT + 1);
  // Each mode its own marks: stage s of board b earned the bits v(b, s) in section 0 or 3;
  // the TOTAL row shows what every stage earned.
  fill(0);
  int want[3][STAGE_COUNT + 1] = {};
  for (int b = 0; b < 3; ++b) {
    want[b][0] = 15;
    for (int s = 1; s <= STAGE_COUNT; ++s) {
      const int v = (1 << b) | ((s * 5 + b * 3) & 15);
      sd.clear_grid[static_cast<size_t>(2 + b)][static_cast<size_t>(s)][s % 2 == 0 ? 0 : 3] = v;
      want[b][s] = v;
      want[b][0] &= v;
    }
  }
  const auto shown = marks();
  size_t n = 0;
  for (int b = 0; b < 3; ++b)
    for (int s = 0; s <= STAGE_COUNT; ++s)
      for (int k = 0; k < 4; ++k, ++n) {
        const bool earned = ((want[b][s] >> k) & 1) != 0;
        EXPECT_EQ(shown[n], earned ? lit[n] : unlit[n])
            << "board " << b << ", stage row " << s << ", mark " << k << " should be "
            << (earned ? "lit" : "unlit");
      }
}

// The medal window's frame holds every row, the last stage's with the others, however many
// stages there are, and stays on the screen wherever the data window places it (its top at
// 32 to 95). The rows are found where the window draws marks: drawn with them and without.
TEST_F(DataWindow, TheMedalWindowsFrameHoldsEveryStageRowOnTheScreen) {
  seasoned_player();
  // The frame's bottom band covers from 4 pixels inside the window's bottom edge to 12
  // outside it (draw_nine_piece_frame).
  constexpr int BAND_INSIDE = 4, BAND_OUTSIDE = 12, SCREEN_W = 1280, SCREEN_H = 720;
  for (float top : {32.0f, 95.0f}) {
    SCOPED_TRACE(top);
    host.windows.assign(WINDOW_CAPACITY, object_window{});
    ASSERT_EQ(host.add_window(0), 0);
    ready();
    ASSERT_NE(open_child_window(data(), WINDOW_MEDAL, 159.0f, top, "MEDAL"), nullptr);
    for (int i = 0; i < 60 && !(child().STATE == LIVE && child().CNT > 11); ++i) step();
    ASSERT_EQ(child().STATE, LIVE);
    const int y = static_cast<int>(child().Y), h = child().height;
    EXPECT_EQ(h, child().target_height);
    EXPECT_GE(y - BAND_OUTSIDE, 0) << "the medal window's frame runs off the top of the screen";
    EXPECT_LE(y + h + BAND_OUTSIDE, SCREEN_H)
        << "the medal window's frame runs off the bottom of the screen (" << STAGE_COUNT
        << " stages: a window " << h << " high from y " << y << ")";
    auto screen = [&] {
      pf::clear_draw_screen();
      host.draw();
      return pf::read_pixels(0, 0, SCREEN_W, SCREEN_H);
    };
    const std::vector<uint32_t> marked = screen();
    sprite_sheet* const medal = child().window_sheets[0];
    ASSERT_NE(medal, nullptr);
    child().window_sheets[0] = nullptr;
    const std::vector<uint32_t> bare = screen();
    child().window_sheets[0] = medal;
    ASSERT_EQ(marked.size(), bare.size());
    int lowest = -1;
    for (size_t i = 0; i < marked.size(); ++i)
      if (marked[i] != bare[i]) lowest = static_cast<int>(i / SCREEN_W);
    ASSERT_GE(lowest, 0) << "no marks drawn";
    EXPECT_LT(lowest, y + h - BAND_INSIDE)
        << "the marks of the last row (STAGE " << STAGE_COUNT << ") reach y " << lowest
        << ", over the window's bottom frame from y " << y + h - BAND_INSIDE;
  }
}

TEST_F(DataWindow, CancelledResetKeepsTheRecord) {
  seasoned_player();
  ready();
  choose(2);
  ASSERT_EQ(child().window_kind, WINDOW_CONFIRM);
  EXPECT_EQ(child().title, "Play Data Delete");
  for (int i = 0; i < 40 && child().STATE != LIVE; ++i) step();
  step({BACK});
  EXPECT_EQ(data().focus, 1);
  EXPECT_EQ(loop().save_data.launch_count, 17);
  EXPECT_STREQ(loop().save_data.player_name, "ACE_PILOT");
  EXPECT_EQ(name_entry_probe::runs, 0);
}

TEST_F(DataWindow, ConfirmedResetGivesANewPlayerAndRunsTheNameEntry) {
  seasoned_player();
  loop().save_data.write_play_data();
  ready();
  choose(2);
  for (int i = 0; i < 40 && child().STATE != LIVE; ++i) step();
  for (int i = 0; i < 12; ++i) step();
  step({UP});  // the cursor starts on CANCEL
  step();
  step({OK});
  for (int i = 0; i < 400 && name_entry_probe::runs == 0; ++i) step();
  ASSERT_EQ(name_entry_probe::runs, 1);
  EXPECT_EQ(name_entry_probe::launch_count_seen, 1);
  EXPECT_EQ(loop().save_data.launch_count, 1);
  EXPECT_EQ(std::strncmp(loop().save_data.player_name, "ID_", 3), 0);
  EXPECT_EQ(loop().save_data.play_counters[2], 0);
  EXPECT_EQ(loop().save_data.hint_flags[0], 0);
  save_data reread;
  reread.owner = &loop();
  ASSERT_TRUE(reread.read_play_data(loop().player_key));
  EXPECT_EQ(reread.launch_count, 1);
  EXPECT_EQ(data().input_latch, 1);
}

TEST_F(DataWindow, ScoreNameRunsTheNameEntryAndTotalsFollowTheRecord) {
  ready();
  choose(3);
  EXPECT_EQ(name_entry_probe::runs, 1);
  EXPECT_EQ(data().input_latch, 1);
  choose(0);  // Hint: nothing
  EXPECT_EQ(host.windows[1].STATE, EMPTY);
  const std::vector<std::string> fresh = game_data_window_lines(loop());
  ASSERT_EQ(fresh.size(), 5u);
  EXPECT_EQ(fresh[4], "      Play Time   0:00:00");
  seasoned_player();
  const std::vector<std::string> lines = game_data_window_lines(loop());
  EXPECT_EQ(lines[0], "        Material     1234");
  EXPECT_EQ(lines[1], "  Total Material    56789");
  EXPECT_EQ(lines[2], "      Play Count       42");
  EXPECT_EQ(lines[3], "Number of Starts       17");
  EXPECT_EQ(lines[4], "      Play Time   2:02:03");
}

// ---- the manual from the pause menu ----

class PauseManual : public gamedata_fixture {};

TEST_F(PauseManual, OpensTheTopicsAndResumesThePlayUntouched) {
  seasoned_player();
  game_main play;
  play.context = &loop();
  rnd::srand(4242);
  rnd::rand();
  object_serial = 321;
  const uint32_t seed = rnd::seed();
  key_script script(600);
  script.idle(14).press(DOWN).press(OK);  // the pause menu: Manual
  script.idle(12).press(OK).press(BACK).idle(14);  // the topics: read topic 0, back
  script.press(UP).press(OK);  // the pause menu: Back to Game
  menu_pause m;
  m.context = &loop();
  m.paused_play = &play;
  m.run();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(play.close_flag, 0);
  EXPECT_EQ(rnd::seed(), seed);
  EXPECT_EQ(object_serial, 321);
  EXPECT_EQ(loop().save_data.hint_flags[0], 2);
}

}  // namespace
