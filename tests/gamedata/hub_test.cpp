// The game data hub: its cursor over two columns, what it shows of a record, and each row
// opening its screen and coming back to the hub.
#include <gtest/gtest.h>

#include "core/random.h"
#include "gamedata_fixture.h"
#include "menus/menu_window.h"
#include "menus/register_menus.h"
#include "platform/files.h"

namespace {

using namespace gd;

// Each test gets the seasoned-player helper and the key script from the game data fixture.
class Hub : public gamedata_fixture {};

TEST_F(Hub, CursorMovesOverTheTwoColumns) {
  struct move_case {
    int from;
    int key;
    int to;
  };
  // From the left column, RIGHT goes to BACK except from MANUAL, which goes to SCORE_NAME. RIGHT
  // on a right-column row stays where it is.
  const move_case cases[] = {
      {menu_log::ROW_RESULT, RIGHT, menu_log::ROW_BACK},
      {menu_log::ROW_MEDAL, RIGHT, menu_log::ROW_BACK},
      {menu_log::ROW_MANUAL, RIGHT, menu_log::ROW_SCORE_NAME},
      {menu_log::ROW_STORY, RIGHT, menu_log::ROW_BACK},
      {menu_log::ROW_SCORE_NAME, RIGHT, menu_log::ROW_SCORE_NAME},
      {menu_log::ROW_BACK, RIGHT, menu_log::ROW_BACK},
      {menu_log::ROW_BACK, LEFT, menu_log::ROW_STORY},
      {menu_log::ROW_SCORE_NAME, LEFT, menu_log::ROW_MANUAL},
      {menu_log::ROW_MEDAL, LEFT, menu_log::ROW_MANUAL},
      {menu_log::ROW_BACK, DOWN, menu_log::ROW_MANUAL},
      {menu_log::ROW_MANUAL, UP, menu_log::ROW_BACK},
      {menu_log::ROW_STORY, DOWN, menu_log::ROW_RESULT},
  };
  for (const move_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
    // A fresh hub for each case, opened and run one frame, so the cursor is set only once the
    // screen has settled.
    menu_log hub;
    open(hub);
    frame(hub);
    hub.cursor = c.from;
    press(hub, c.key);
    EXPECT_EQ(hub.cursor, c.to);
    // After the press the latch must be clear again, or the next press in the same hub would be
    // ignored.
    EXPECT_EQ(hub.input_latch, 0);
  }
}

TEST_F(Hub, StatisticsOfANewAndASeasonedPlayer) {
  menu_log hub;
  hub.context = &loop();
  // Lines are built from the context alone, with no open or frame needed; a new player gets rank 1
  // and an EXP goal of 15000.
  const std::vector<std::string> fresh = hub.statistic_lines();
  ASSERT_EQ(fresh.size(), 7u);
  EXPECT_EQ(fresh[0], "PlayerRank  1");
  EXPECT_EQ(fresh[1], "EXP        0/   15000");
  EXPECT_EQ(fresh[2], "            Chip        0");
  EXPECT_EQ(fresh[6], "       Play Time  0:00:00");
  seasoned_player();
  const std::vector<std::string> s = hub.statistic_lines();
  EXPECT_EQ(s[0], "PlayerRank  5");
  // The goal rises with the rank, from 15000 at rank 1 to 35000 at rank 5.
  EXPECT_EQ(s[1], "EXP    31000/   35000");
  EXPECT_EQ(s[2], "            Chip     1234");
  EXPECT_EQ(s[3], "     Total Chips    56789");
  EXPECT_EQ(s[4], "     Play Counts       42");
  EXPECT_EQ(s[5], "Number of Starts       17");
  EXPECT_EQ(s[6], "       Play Time  2:02:03");
}

TEST_F(Hub, BackAndTheBackRowFadeOutToTheTitle) {
  for (bool by_row : {false, true}) {
    SCOPED_TRACE(by_row ? "BACK row" : "back key");
    next_scene = SCENE_LOG;
    menu_log hub;
    open(hub);
    frame(hub);
    if (by_row) {
      press(hub, UP);
      ASSERT_EQ(hub.cursor, menu_log::ROW_BACK);
      frame(hub, {OK});
    } else {
      frame(hub, {BACK});
    }
    EXPECT_EQ(hub.fade_state, 2);
    EXPECT_EQ(next_scene, SCENE_TITLE);
    // The 50-frame cap keeps a hub that never stops from hanging the test; it must in fact stop in
    // under 12.
    int frames = 0;
    while (frame(hub) && frames < 50) ++frames;
    EXPECT_LT(frames, 12);
  }
}

// Runs the hub's update for one press of OK on `row` while the script drives the nested
// screen; returns the frames the nested screen ran.
int open_row(menu_log& hub, int row, key_script& script) {
  hub.cursor = row;
  // OK is injected directly and `run_frame` is called once, so the nested screen runs entirely
  // inside that call and only the script's frame hook counts its frames.
  pf::clear_injected();
  pf::inject_key(OK, true);
  const int before = script.frames();
  hub.run_frame();
  return script.frames() - before;
}

TEST_F(Hub, EachRowOpensItsScreenAndReturns) {
  seasoned_player();
  struct row_case {
    int row;
    std::vector<std::vector<int>> nested;  // keys per frame inside the nested screen
  };
  // Each nested screen fades in (eight to ten frames), takes its keys and fades out.
  const std::vector<int> none;
  // Twelve idle frames cover the nested screen's fade-in before its first key.
  auto wait = [&](int n) { return std::vector<std::vector<int>>(static_cast<size_t>(n), none); };
  // Appends a frame holding the keys and then an empty frame, so each key is released before the
  // next one.
  auto then = [](std::vector<std::vector<int>> a, std::initializer_list<int> k) {
    a.push_back(std::vector<int>(k));
    a.push_back({});
    return a;
  };
  const row_case cases[] = {
      {menu_log::ROW_MANUAL, then(then(wait(12), {OK}), {BACK})},
      {menu_log::ROW_STORY, then(then(wait(12), {OK}), {CANCEL})},
      {menu_log::ROW_RESULT, then(then(wait(12), {DOWN}), {BACK})},
      {menu_log::ROW_MEDAL, then(then(wait(12), {RIGHT}), {BACK})},
  };
  for (const row_case& c : cases) {
    SCOPED_TRACE(c.row);
    menu_log hub;
    open(hub);
    frame(hub);
    key_script script(200);
    for (const auto& keys : c.nested) {
      if (keys.empty()) {
        script.idle(1);
      } else {
        script.hold({keys[0]});
      }
    }
    const int ran = open_row(hub, c.row, script);
    // The nested screen must have used every scripted frame and run for 21 to 59 frames before
    // handing back. The hub keeps its row with OK still latched, stays faded in and does not
    // close.
    EXPECT_TRUE(script.done());
    EXPECT_GT(ran, 20);
    EXPECT_LT(ran, 60);
    EXPECT_EQ(hub.cursor, c.row);
    EXPECT_EQ(hub.input_latch, 1);
    EXPECT_EQ(hub.fade_state, 1);
    EXPECT_EQ(hub.close_flag, 0);
  }
  // Choosing topic 0 in the manual read it, and leaving saved the mark.
  EXPECT_EQ(loop().save_data.hint_flags[0], 2);
  // Reading the play data back under the player's key shows that the mark on topic 0 was written
  // out and that topic 2, never chosen, stays unread at 1.
  save_data reread;
  reread.owner = &loop();
  ASSERT_TRUE(reread.read_play_data(loop().player_key));
  EXPECT_EQ(reread.hint_flags[0], 2);
  EXPECT_EQ(reread.hint_flags[2], 1);
}

}  // namespace

namespace {

using namespace gd;

// A global, because the factory lambda captures nothing and this count must outlive each screen it
// makes.
int name_entries = 0;
class counting_name_input : public game_frame {
 public:
  int run() override {
    ++name_entries;
    return 0;
  }
};

class HubScenes : public gamedata_fixture {};

TEST_F(HubScenes, TheTitlesGameDataRowAndTheManualSceneAreRegistered) {
  register_menu_scenes();
  EXPECT_TRUE(scene_registered(SCENE_LOG));
  EXPECT_TRUE(scene_registered(SCENE_MANUAL));
  EXPECT_TRUE(scene_registered(SCENE_DATA_WINDOW));
  EXPECT_TRUE(window_kind_registered(WINDOW_GAME_DATA));
  EXPECT_TRUE(window_kind_registered(WINDOW_MEDAL));
}

TEST_F(HubScenes, ScoreNameRunsTheNameEntryAndTheHubGoesOn) {
  // Replaces the name entry with a screen that only counts how often it runs and returns at once.
  register_modal(modal_screen::name_input,
                 [](game_loop&) { return std::make_unique<counting_name_input>(); });
  name_entries = 0;
  menu_log hub;
  open(hub);
  frame(hub);
  hub.cursor = menu_log::ROW_SCORE_NAME;
  frame(hub, {OK});
  EXPECT_EQ(name_entries, 1);
  EXPECT_EQ(hub.input_latch, 1);
  EXPECT_EQ(hub.fade_state, 1);
  // With OK held across frames, the latch set by the first press keeps a second name entry from
  // opening.
  frame(hub, {OK});  // still held: nothing happens again
  EXPECT_EQ(name_entries, 1);
}

}  // namespace
